#include <algorithm>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/move_record.h"
#include "editor/selection_support.h"
#include "mainwin/informacion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/armed_mode.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// The press of the moving mode: it prepares the move record of the selection (or of the object
// under the pointer); the motion handler drags, the release records the move.
namespace calvian::editor {
namespace {

using val::Value;

// The hidden rectangles that keep a shape's geometry move with their polylines, so that the
// shape's dialog rebuilds it where it now lies.
void addPartners(MoveRecord& r) {
  const hg::Handles rects =
      hg::findobj(mainWindowState().ax, hg::Query().type(hg::Type::Rectangle));
  for (hg::Handle rect : rects) {
    const Value& u = hg::userDataOf(rect);
    if (u.numel() != 1 || !u.isNumeric()) continue;
    const hg::Handle owner = static_cast<hg::Handle>(u.number(0));
    if (std::find(r.linea.begin(), r.linea.end(), owner) == r.linea.end()) continue;
    if (std::find(r.rectangulo.begin(), r.rectangulo.end(), rect) == r.rectangulo.end())
      r.rectangulo.push_back(rect);
  }
}

MoveRecord recordWithPartners(hg::Handles lines, hg::Handles texts, hg::Handles rects,
                              hg::Handle reference, std::array<double, 2> at) {
  MoveRecord probe;
  probe.linea = lines;
  probe.rectangulo = rects;
  addPartners(probe);
  return makeMoveRecord(std::move(lines), std::move(texts), std::move(probe.rectangulo), reference,
                        at);
}

void rightPress() {
  editorState().objetos.reset();
  deselectAll();
  endArmedMode(ModeEnd::Finished);
  setMotion("coords");
  informacion(texto("LEYENDAtareaCulminada"));
}

// The object under the pointer alone; false when it is of a type that does not move.
bool singleMove(hg::Handle a, std::array<double, 2> at) {
  EditorState& e = editorState();
  if (a == mainWindowState().ax) {
    hg::set(a, "Selected", Value("off"));
    return true;
  }
  if (!alive(a)) return false;
  const hg::Type t = hg::typeOf(a);
  if (isLineLike(a)) {
    if (hg::xdataOf(a).empty()) return false;
    hg::set(a, "Selected", Value("on"));
    e.objetos = recordWithPartners({a}, {}, {}, a, at);
  } else if (t == hg::Type::Text) {
    hg::set(a, "Selected", Value("on"));
    e.objetos = makeMoveRecord({}, {a}, {}, a, at);
  } else if (t == hg::Type::Rectangle) {
    hg::set(a, "Selected", Value("on"));
    flashLook(a, {{"EdgeColor", Value::row({1, 0, 0})}}, 1.0);
    e.objetos = makeMoveRecord({}, {}, {a}, a, at);
  } else {
    return false;
  }
  return true;
}

void movePress(const Press& p) {
  if (p.isRight()) {
    rightPress();
    return;
  }
  EditorState& e = editorState();
  e.ptdown = p.point;
  const std::array<double, 2> at{p.point.at(0)[0], p.point.at(0)[1]};
  hg::Handles lines = selectedOfType(hg::Type::Line);
  const hg::Handles texts = selectedOfType(hg::Type::Text);
  const hg::Handles rects = selectedOfType(hg::Type::Rectangle);
  if (!e.objetos && !(lines.empty() && texts.empty() && rects.empty())) {
    const hg::Handle reference =
        !lines.empty() ? lines.front() : (!texts.empty() ? texts.front() : rects.front());
    const hg::Handles patches = selectedOfType(hg::Type::Patch);
    lines.insert(lines.end(), patches.begin(), patches.end());
    e.objetos = recordWithPartners(std::move(lines), texts, rects, reference, at);
  } else if (!singleMove(p.object, at)) {
    return;
  }
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", Value("k72motion")}, {"WindowButtonUpFcn", Value("k72up")}});
}

}  // namespace

void registerMovePress() {
  registerMode({{"moverSeleccion"}, movePress, [] { editorState().objetos.reset(); }, {}});
}

}  // namespace calvian::editor
