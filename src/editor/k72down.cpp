#include "editor/k72down.h"

#include <string>

#include "editor/drag_presses.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::editor {
namespace {

using val::Value;

std::string wherePressed() {
  const MainWindowState& w = mainWindowState();
  return hg::gco(w.fig) == w.ax ? "el area de dibujo" : "cualquier parte";
}

// The view and dam modes keep the pointer their arming action gave them.
bool keepsPointer(const std::string& mode) {
  for (const char* m :
       {"panning", "zoomon", "zoomextent", "zoomplus", "zoomminus", "dibujarRepresa"})
    if (mode == m) return true;
  return false;
}

void setDefaultPointer(hg::Handle fig) {
  const Value& pointer = preferencia("pointer");
  if (!pointer.isEmpty()) hg::set(fig, "Pointer", pointer);
}

// A right press stops a pending rubber band or drag before the mode sees it, except the press
// that select-all hands on to the pick selection.
void rightPressReset(EditorState& e) {
  if (e.pulsacionCedida) {
    e.pulsacionCedida = false;
    return;
  }
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  setDefaultPointer(mainWindowState().fig);
}

// What lies under the pointer goes to the mode only when the mode has a use for it. Anything
// else is the ground the press landed on, or, for a mode that has no use for it, a press refused
// with a word in the status line. A right press and a press on a typed-value box go on as they
// are (presses on other controls reach the mode as presses on the ground). False when the press
// goes no further.
bool routeToMode(const Mode& mode, Press& press) {
  const hg::Handle ax = mainWindowState().ax;
  if (!mode.takes || press.isRight()) return true;
  if (hg::ishandle(press.object) && hg::typeOf(press.object) == hg::Type::Uicontrol) return true;
  if (!hg::ishandle(press.object) || press.object == hg::kRoot) press.object = ax;
  if (mode.takes(press.object)) return true;
  if (!mode.refusal) {
    press.object = ax;
    return true;
  }
  informacion(texto(mode.refusal));
  return false;
}

// A control the press reached through the window rather than the plan: a button of the tool
// column beside the plan, a label of a panel. Only the program's own typed-value boxes, which
// hand their presses to k72down, are controls a mode reads; no mode takes any other control for
// an object of the plan.
bool foreignControl(hg::Handle h) {
  if (!hg::ishandle(h) || hg::typeOf(h) != hg::Type::Uicontrol) return false;
  const Value press = hg::get(h, "ButtonDownFcn");
  return !(press.isChar() && press.str() == "k72down");
}

}  // namespace

void k72down() {
  const std::string where = wherePressed();
  if (shellState().OpEnDibujo.empty()) {
    hg::consoleLine("En k72down OpEnDibujo es vacia; he pinchado sobre " + where);
    informacion(texto("INFOListo"));
    return;
  }
  hg::consoleLine("En k72down OpEnDibujo es \"" + shellState().OpEnDibujo +
                  "\"; he pinchado sobre " + where);
  dispatchPress(hg::gco(mainWindowState().fig),
                hg::get(mainWindowState().fig, "SelectionType").str());
}

void dispatchPress(hg::Handle hit, const std::string& kind) {
  EditorState& e = editorState();
  if (hg::currentAxes(mainWindowState().fig) != mainWindowState().ax) return;

  Press press;
  press.kind = kind;
  // The mark of a new job's empty axes is not part of the drawing, nor is a button or a label of
  // the window: a press on one lands on the ground beneath.
  press.hit = (hg::ishandle(hit) && hg::tagOf(hit) == "ejesPorDefault") || foreignControl(hit)
                  ? mainWindowState().ax
                  : hit;
  press.object = press.hit;
  press.point = currentPoint(mainWindowState().ax);
  if (press.isRight()) {
    forgetDrag();
    rightPressReset(e);
  }
  if (!keepsPointer(shellState().OpEnDibujo)) setDefaultPointer(mainWindowState().fig);

  const std::string armed = shellState().OpEnDibujo;
  const Mode* mode = findMode(armed);
  if (!mode || !mode->press) {
    hg::consoleLine("En el switch de k72down no se que es \"" + armed + "\"; he pinchado sobre " +
                    wherePressed());
    return;
  }
  if (!routeToMode(*mode, press)) return;
  // A copy: the mode may register modes or hand the press on to another mode.
  const auto handler = mode->press;
  handler(press);
  if (!press.isRight() && shellState().OpEnDibujo == armed) dragMayStart(armed, press.hit);
}

}  // namespace calvian::editor
