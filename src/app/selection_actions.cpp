/*
 * Runs the selection tools: it arms the pick, rectangle, region and stretch modes, and selects or
 * deselects everything at once. Arming a tool also promotes its button, which trades places
 * between the floating palette and the left toolbar so that the last tool used stays in view. The
 * tools share the mode and the window handlers of the main figure, where a press goes to k72down.
 */
#include "app/selection_actions.h"

#include <utility>

#include "app/drawing_actions.h"
#include "app/tool_palettes.h"
#include "editor/editor_modes.h"
#include "editor/selection_support.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr const char* kSelectionHost = "BTNBotoneraFlotanteSeleccionar";

// Finds the button by its UserData mark, not by its index or callback, because promotion changes
// which button sits there. The pointer leads into sax_botonera2 itself, so a swap through it
// changes the toolbar; null means no button carries the mark.
hg::Handle* selectionHost() {
  for (hg::Handle& b : programState().sax_botonera2)
    if (hg::get(b, "UserData").str() == kSelectionHost) return &b;
  return nullptr;
}

void armSelectionMode(const char* action, const char* hint, bool currentAxes) {
  ProgramState& s = programState();
  promoteSelectionTool(action);
  informacion(texto(hint));
  armMode(action);
  hg::set(s.fig, {{"WindowButtonMotionFcn", Value("coords")},
                  {"WindowButtonUpFcn", Value("")},
                  {"WindowButtonDownFcn", Value("k72down")}});
  // Asked for by the rectangle and region tools only.
  if (currentAxes) hg::makeCurrentAxes(s.ax);
}

void selectAll() {
  ProgramState& s = programState();
  promoteSelectionTool("seleccionarTodo");
  informacion(texto("LEYENDASELECCIONARTODO"));
  armMode("seleccionarTodo");
  const hg::Handles all = editor::visibleDrawnObjects();
  // Recorded before the highlight changes, as in selectNothing, and also when there is nothing to
  // select.
  editor::recordSelection(all, "seleccionarTodo", "off");
  if (!all.empty()) hg::set(all, "Selected", Value("on"));
  // The tooltip pair lives in the drawing axes too, so it is left unselected whatever the line
  // above did.
  for (hg::Handle h : s.letrerito)
    if (hg::ishandle(h)) hg::set(h, "Selected", Value("off"));
  hg::set(s.fig, {{"WindowButtonMotionFcn", Value("coords")},
                  {"WindowButtonUpFcn", Value("")},
                  {"WindowButtonDownFcn", Value("k72down")}});
}

// With nothing selected nothing is recorded, so the redo history survives. The press handler
// stays, so the tools armed afterwards without one of their own still receive presses.
void selectNothing() {
  ProgramState& s = programState();
  informacion(texto("LEYENDASELECCIONARNADA"));
  armMode("seleccionarNada");
  // Only these four types inside the drawing axes go into the record. The wider search over the
  // whole figure below clears whatever is still selected elsewhere, without recording it.
  hg::Handles chosen;
  for (hg::Type t : {hg::Type::Rectangle, hg::Type::Patch, hg::Type::Line, hg::Type::Text}) {
    const hg::Handles f = hg::findobj(s.ax, hg::Query().type(t).where("Selected", Value("on")));
    chosen.insert(chosen.end(), f.begin(), f.end());
  }
  editor::recordSelection(chosen, "seleccionarNada", "on");
  if (!chosen.empty()) hg::set(chosen, "Selected", Value("off"));
  hg::set(s.ax, "Selected", Value("off"));
  const hg::Handles rest = hg::findobj(s.fig, hg::Query().where("Selected", Value("on")));
  if (!rest.empty()) hg::set(rest, "Selected", Value("off"));
  hg::set(s.fig, {{"WindowButtonMotionFcn", Value("coords")},
                  {"WindowButtonUpFcn", Value("")},
                  {"WindowButtonDownFcn", Value("k72down")}});
}

// Promotes no button and sets no window handlers, so presses go to whichever handler the previous
// tool left.
void armMove() {
  informacion(texto("LEYENDAMOVERSELECCION"));
  armMode("moverSeleccion");
}

}  // namespace

void promoteSelectionTool(const std::string& action) {
  ProgramState& s = programState();
  // A button is recognised by its exact callback text, for example k72('seleccionarTodo'). If the
  // host already has it, the toolbars stay as they are and only the last call runs.
  const std::string callback = "k72('" + action + "')";
  hg::Handle* host = selectionHost();
  if (host && hg::get(*host, "Callback").str() != callback) {
    for (hg::Handle& candidate : s.sax_botonera6) {
      if (hg::get(candidate, "Callback").str() != callback) continue;
      // Both positions and marks are read before the swap. Afterwards *host is the button from the
      // palette: it takes the host's place and its mark, which lets selectionHost find it next
      // time. The old host takes the free place in the palette.
      const Value p1 = hg::get(*host, "Position"), p2 = hg::get(candidate, "Position");
      const Value u1 = hg::get(*host, "UserData"), u2 = hg::get(candidate, "UserData");
      std::swap(*host, candidate);
      hg::set(*host, {{"Position", p1}, {"Visible", Value("on")}, {"UserData", u1}});
      hg::set(candidate, {{"Position", p2}, {"UserData", u2}});
      break;
    }
    // Reached even when no palette button matched; the corner picture is then redrawn from the
    // unchanged host.
    if (s.sax_botonera3.size() == 2) {
      const Value& size = s.IMAGENES.field("size");
      const CornerSize cs{static_cast<int>(size.number(0)), static_cast<int>(size.number(1))};
      hg::set(s.sax_botonera3[1], "CData", promotedCorner(hg::get(*host, "CData"), cs));
    } else {
      hg::consoleLine("ajustar " + std::string(action == "seleccionarPorRegion"
                                                   ? "seleccionPorRegion"
                                                   : action));
    }
  }
  k72("ApagarBotoneraFlotanteSeleccionar");
}

void registerSelectionActions() {
  registerAction("menuSeleccionar", [] { informacion(texto("LEYENDASELECCIONAR")); });
  // The name passed on must equal the registered one, since promoteSelectionTool builds the
  // callback text it looks for from it.
  registerAction("seleccionPorPicado",
                 [] { armSelectionMode("seleccionPorPicado", "LEYENDASELECCIONPICADO", false); });
  registerAction("seleccionPorRectangulo", [] {
    armSelectionMode("seleccionPorRectangulo", "LEYENDASELECCIONRECTANGULO", true);
  });
  registerAction("seleccionarPorRegion",
                 [] { armSelectionMode("seleccionarPorRegion", "LEYENDASELECCIONREGION", true); });
  registerAction("seleccionarPorTramo",
                 [] { armSelectionMode("seleccionarPorTramo", "LEYENDASELECCIONARTODO", false); });
  registerAction("seleccionarTodo", selectAll);
  registerAction("seleccionarNada", selectNothing);
  registerAction("moverSeleccion", armMove);
}

}  // namespace calvian
