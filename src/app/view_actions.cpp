#include "app/view_actions.h"

#include <limits>
#include <vector>

#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72down.h"
#include "editor/k72motion.h"
#include "editor/k72up.h"
#include "mainwin/informacion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Black pixels, numbered from 1 down each column, column after column.
const std::vector<int> kMagnifier = {
    1,   2,   3,   4,   5,   6,   7,   8,   17,  33,  38,  39,  40,  41,  42,  49,  53,
    59,  65,  68,  76,  81,  83,  93,  97,  99,  109, 113, 115, 125, 131, 141, 147, 157,
    164, 172, 181, 187, 189, 198, 199, 200, 201, 202, 204, 206, 221, 223, 238, 240, 255};
const std::vector<int> kMagnifierPlus = {30,  45,  47,  60,  62,  69,  70,  71,  72,  73,  75,  77,
                                         84,  90,  92,  99,  107, 114, 119, 124, 130, 135, 140, 146,
                                         149, 150, 151, 152, 153, 156, 162, 167, 172, 178, 183, 188,
                                         195, 203, 212, 218, 229, 230, 231, 232, 233};
const std::vector<int> kHand = {
    8,   9,   23,  26,  35,  36,  39,  43,  44,  50,  53,  54,  56,  61,  66,  71,  72,  73,  78,
    83,  84,  95,  96,  98,  99,  100, 101, 102, 113, 129, 146, 147, 148, 149, 150, 162, 178, 195,
    196, 197, 198, 199, 206, 207, 208, 213, 220, 221, 228, 233, 234, 235, 245, 246, 247, 248};

void setPointer(std::string_view mode) {
  hg::set(programState().fig,
          {{"Pointer", Value("custom")}, {"PointerShapeCData", viewPointer(mode)}});
}

// The view modes lie over the drawing mode in progress, which keeps its work: chosen over a
// drawing mode, that mode is set aside with its picks and rubber band; chosen over another view
// mode, the drawing mode stays set aside and the view mode chosen over is the one its right
// press returns to (its pending rectangle goes). The view mode starts afresh.
void arm(const char* mode) {
  ProgramState& s = programState();
  EditorState& e = editorState();
  if (editor::isViewMode(s.OpEnDibujo)) {
    editor::deletePreview(e.objPersistente);
    e.vistaDebajo = s.OpEnDibujo;
  } else {
    e.suspendido = SuspendedMode{s.OpEnDibujo, e.origenSegmento, e.objPersistente};
    e.vistaDebajo.clear();
  }
  e.objPersistente.clear();
  s.OpEnDibujo = mode;
  if (const editor::Mode* m = editor::findMode(mode); m && m->arm) m->arm();
}

void zoomon() {
  arm("zoomon");
  setPointer("zoomon");
  hg::set(programState().fig, {{"WindowButtonMotionFcn", ""},
                               {"WindowButtonDownFcn", "k72down"},
                               {"WindowButtonUpFcn", ""}});
  informacion(texto("LEYENDAZOOMON"));
}

void zoomByClicks(const char* mode, const char* hint) {
  arm(mode);
  setPointer(mode);
  informacion(texto(hint));
  hg::set(programState().fig, {{"WindowButtonMotionFcn", "coords"},
                               {"WindowButtonUpFcn", ""},
                               {"WindowButtonDownFcn", "k72down"}});
}

void panning() {
  informacion(texto("LEYENDAPANNING"));
  arm("panning");
  const ProgramState& s = programState();
  hg::set(s.fig, {{"WindowButtonMotionFcn", "k72motion"}, {"WindowButtonDownFcn", "k72down"}});
  const hg::Handles texts = hg::findobj(s.ax, hg::Query().type(hg::Type::Text));
  if (!texts.empty()) hg::set(texts, "Clipping", Value("on"));
  if (!s.letrerito.empty() && editor::alive(s.letrerito[0]))
    hg::set(s.letrerito[0], "Clipping", Value("off"));
  setPointer("panning");
}

void programFunction(const char* name, void (*f)()) {
  hg::registerFunction(name, [f](const std::vector<Value>&, const hg::CallContext&) { f(); });
}

}  // namespace

Value viewPointer(std::string_view mode) {
  std::vector<double> pixels(256, std::numeric_limits<double>::quiet_NaN());
  const std::vector<int>& black = mode == "zoomon"    ? kMagnifier
                                  : mode == "panning" ? kHand
                                                      : kMagnifierPlus;
  for (int p : black) pixels[static_cast<std::size_t>(p - 1)] = 1;
  // The minus sign: the plus without its vertical bar and the centre of its horizontal bar
  // (rows 5 to 9 of column 10).
  if (mode == "zoomminus")
    for (int row = 5; row <= 9; ++row)
      pixels[static_cast<std::size_t>(9 * 16 + row - 1)] = std::numeric_limits<double>::quiet_NaN();
  return Value::matrix(16, 16, std::move(pixels));
}

void registerViewActions() {
  registerAction("zoomextent", zoomextent);
  registerAction("zoomon", zoomon);
  registerAction("zoomplus", [] { zoomByClicks("zoomplus", "LEYENDAZOOMPLUS"); });
  registerAction("zoomminus", [] { zoomByClicks("zoomminus", "LEYENDAZOOMMINUS"); });
  registerAction("panning", panning);
  registerAction("zoomoff", [] {});
  registerAction("down", editor::k72down);
  registerAction("motion", editor::k72motion);
  registerAction("up", editor::k72up);
  programFunction("k72down", editor::k72down);
  programFunction("k72motion", editor::k72motion);
  programFunction("k72up", editor::k72up);
}

}  // namespace calvian
