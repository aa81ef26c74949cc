#include "editor/k72down.h"

#include <string>

#include "app/program_state.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "mainwin/informacion.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"

namespace calvian::editor {
namespace {

using val::Value;

std::string wherePressed(const ProgramState& s) {
  return hg::gco(s.fig) == s.ax ? "el area de dibujo" : "cualquier parte";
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
void rightPressReset(ProgramState& s, EditorState& e) {
  if (e.venimosDe == "seleccionarTodo") {
    e.venimosDe.clear();
    return;
  }
  hg::set(s.fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  setDefaultPointer(s.fig);
}

}  // namespace

void k72down() {
  ProgramState& s = programState();
  EditorState& e = editorState();
  const std::string where = wherePressed(s);
  if (s.OpEnDibujo.empty()) {
    hg::consoleLine("En k72down OpEnDibujo es vacia; he pinchado sobre " + where);
    informacion(texto("INFOListo"));
    return;
  }
  hg::consoleLine("En k72down OpEnDibujo es \"" + s.OpEnDibujo + "\"; he pinchado sobre " + where);
  if (hg::currentAxes(s.fig) != s.ax) return;

  Press press;
  press.kind = hg::get(s.fig, "SelectionType").str();
  press.object = hg::gco(s.fig);
  press.point = currentPoint(s.ax);
  if (press.isRight()) rightPressReset(s, e);
  if (!keepsPointer(s.OpEnDibujo)) setDefaultPointer(s.fig);

  const Mode* mode = findMode(s.OpEnDibujo);
  if (!mode || !mode->press) {
    hg::consoleLine("En el switch de k72down no se que es \"" + s.OpEnDibujo +
                    "\"; he pinchado sobre " + wherePressed(s));
    return;
  }
  // A copy: the mode may register modes or hand the press on to another mode.
  const auto handler = mode->press;
  handler(press);
}

}  // namespace calvian::editor
