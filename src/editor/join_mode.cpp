#include <string>

#include "dialogs/message_dialogs.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/k72down.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/line_join.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// Joining lines: two picked lines whose ends meet within the snapping tolerance become one; the
// first keeps the joined vertices, the second is hidden so that undo can bring it back. Each
// pick is made by the pick mode within the same press.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kMode = "unirPoligonales";
constexpr const char* kOp = "unirPoly";

struct JoinPicks {
  hg::Handle tramo1 = 0, tramo2 = 0;
};

hg::Handles selectedOfFigure(hg::Type type) {
  return hg::findobj(mainWindowState().fig, hg::Query().type(type).where("Selected", "on"));
}

// Lets the pick mode handle the same press, then reads which lines it left selected.
hg::Handles pickedLines() {
  shellState().OpEnDibujo = "seleccionPorPicado";
  k72down();
  shellState().OpEnDibujo = kMode;
  return selectedOfFigure(hg::Type::Line);
}

UndoGroup::Pair hiddenPair(hg::Handle line, const Value& userdata) {
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value(line));
  u.setField("tip", Value(std::string("UNDO") + kOp));
  u.setField("userdata", userdata);
  u.setField("visible", Value("on"));
  r.setField("handles", Value(line));
  r.setField("tip", Value(std::string("REDO") + kOp));
  r.setField("userdata", Value(-2.0));
  r.setField("visible", Value("off"));
  return {std::move(u), std::move(r)};
}

// The two cases the join does not foresee keep their fixed texts in every language.
void unforeseen(const char* message) {
  const hg::Handle box =
      dialogs::errordlgMorvela("JoinUnforeseen"_msg, {message}, "Caso no previsto!", "modal");
  if (alive(box)) hg::uiwait(box);
}

void join(hg::Handle first, hg::Handle second) {
  const LineVertices a = listsOf(first), b = listsOf(second);
  const Joined j = joinLines(a, b, preferenciaNumber("tol", 0));
  switch (j.kind) {
    case Joined::Kind::NoCommonEnds:
      warnBox("WARNNoHayPuntosComunes");
      return;
    case Joined::Kind::EndsDisagree:
      unforeseen("Problemas! los extremos no coinciden");
      return;
    case Joined::Kind::OneFreeEnd:
      unforeseen("Problemas!");
      return;
    case Joined::Kind::Joined:
      break;
  }
  UndoGroup group;
  group.push({listsPair(first, kOp, a, j.line), hiddenPair(second, hg::get(second, "UserData"))});
  setLists(first, j.line);
  flashLook(first, {{"LineWidth", Value(3.0)}}, 0.5);
  hg::set(second, {{"UserData", Value(-2.0)}, {"Visible", "off"}, {"Selected", "off"}});
}

// One line picked, or the reason none is taken.
hg::Handle oneLine(const hg::Handles& h) {
  if (h.size() > 1) {
    warnBox("ERRORDeberianSerAlMenosDosLineas@WARN");
    return 0;
  }
  if (h.empty()) return 0;
  hg::set(h[0], "Selected", "off");
  if (listsOf(h[0]).size() < 2) {
    informacion(texto("ERRORTramoSinLargo"));
    return 0;
  }
  return h[0];
}

void pressJoin(const Press& p) {
  if (p.isRight()) {
    endMode();
    return;
  }
  JoinPicks& u = modeState<JoinPicks>();
  if (!alive(u.tramo1)) u.tramo1 = 0;
  const hg::Handle line = oneLine(pickedLines());
  if (line == 0 || line == u.tramo1) return;
  flashPickedLine(line);
  if (u.tramo1 == 0) {
    u.tramo1 = line;
    informacion(texto("LEYENDAUNIRPOLIGONALES2"));
    return;
  }
  u.tramo2 = line;
  informacion(texto("LEYENDAUNIRPOLIGONALES1"));
  const hg::Handle first = u.tramo1, second = u.tramo2;
  u = {};
  join(first, second);
}

// Arming leaves nothing selected: the lines first, then the patches.
void armJoin() {
  modeState<JoinPicks>() = {};
  for (hg::Type type : {hg::Type::Line, hg::Type::Patch})
    for (hg::Handle h : selectedOfFigure(type)) hg::set(h, "Selected", "off");
}

}  // namespace

void registerJoinMode() {
  modeState<JoinPicks>() = {};
  registerMode({{kMode}, pressJoin, armJoin, [] { modeState<JoinPicks>() = {}; }});
}

}  // namespace calvian::editor
