#include "editor/k72up.h"

#include <map>

#include "editor/drag_presses.h"
#include "editor/editor_idioms.h"
#include "editor/move_record.h"
#include "editor/undo_group.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::editor {
namespace {

using val::Value;

std::map<std::string, std::function<void()>, std::less<>>& releases() {
  static std::map<std::string, std::function<void()>, std::less<>> table;
  return table;
}

void idleHandlers() {
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
}

void releasePick() {
  if (hg::gco(mainWindowState().fig) == mainWindowState().fig)
    hg::set(hg::findobj(mainWindowState().ax, hg::Query().where("Selected", Value("on"))),
            "Selected", Value("off"));
  idleHandlers();
}

void releaseSelectAll() {
  hg::consoleLine("llegue a up, con OpEnDibujo=" + shellState().OpEnDibujo);
  idleHandlers();
}

// One undo pair of a moved object: the data before the move and now.
UndoGroup::Pair movePair(hg::Handle h, double dx, double dy) {
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value(h));
  u.setField("tip", Value("UNDOmoverSeleccion"));
  r.setField("handles", Value(h));
  r.setField("tip", Value("REDOmoverSeleccion"));
  const hg::Type t = hg::typeOf(h);
  if (t == hg::Type::Line || t == hg::Type::Patch) {
    Value x = hg::get(h, "XData"), y = hg::get(h, "YData");
    Value x0 = x, y0 = y;
    for (std::size_t i = 0; i < x0.numel(); ++i) x0.setNumber(i, x.number(i) - dx);
    for (std::size_t i = 0; i < y0.numel(); ++i) y0.setNumber(i, y.number(i) - dy);
    u.setField("xdata", x0);
    u.setField("ydata", y0);
    r.setField("xdata", x);
    r.setField("ydata", y);
  } else {
    Value p = hg::get(h, "Position"), p0 = p;
    p0.setNumber(0, p.number(0) - dx);
    p0.setNumber(1, p.number(1) - dy);
    u.setField("position", p0);
    r.setField("position", p);
  }
  return {u, r};
}

// Commits the move: every object that still exists is deselected and recorded, as one group. A
// move that left everything where it was (a click, a drag back to its start, objects deleted
// meanwhile) records nothing: an Undo that changes nothing would be a step of its own, and the
// record would cut the redo list, losing a move the user undid just before.
void releaseMove() {
  EditorState& e = editorState();
  if (e.objetos) {
    const MoveRecord& m = *e.objetos;
    hg::Handles moved;
    for (const hg::Handles* g : {&m.linea, &m.texto, &m.rectangulo})
      for (hg::Handle h : *g)
        if (alive(h)) moved.push_back(h);
    if (!moved.empty()) hg::set(moved, "Selected", Value("off"));
    std::vector<UndoGroup::Pair> pairs;
    if (const auto d = moveDisplacement(m); d && ((*d)[0] != 0 || (*d)[1] != 0))
      for (hg::Handle h : moved) pairs.push_back(movePair(h, (*d)[0], (*d)[1]));
    UndoGroup().push(pairs);
  }
  e.objetos.reset();
  idleHandlers();
}

void releaseMeasuring() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente, false);
  deletePreview(e.objPersistente2, false);
  deletePreview(e.objPersistente3, false);
  e.origenSegmento.clear();
}

}  // namespace

void k72up() {
  const auto it = releases().find(shellState().OpEnDibujo);
  if (it != releases().end()) {
    const auto release = it->second;
    release();
  }
  releaseAsPress();
}

void registerRelease(const std::vector<std::string>& names, std::function<void()> release) {
  for (const std::string& name : names) releases()[name] = release;
}

void clearReleases() {
  releases().clear();
}

void registerSelectionReleases() {
  registerRelease({"seleccionPorPicado"}, releasePick);
  registerRelease({"seleccionarTodo"}, releaseSelectAll);
  registerRelease({"moverSeleccion"}, releaseMove);
  registerRelease({"medirDinamicamente"}, releaseMeasuring);
  registerRelease({"dibujarRadiales"}, [] {
    hg::set(mainWindowState().fig, "WindowButtonMotionFcn", Value("k72motion"));
  });
}

}  // namespace calvian::editor
