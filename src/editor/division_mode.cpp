/*
 * Handles the presses of the line-dividing mode. A press on a drawn line reads its vertex lists,
 * picks the nearest vertex and goes on to either the end-vertex notice or the division proper. A
 * division leaves three objects, the hidden original and two copies, tied together by one undo
 * group so that they come and go together.
 */
#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/line_division.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/main_window_state.h"
#include "state/texts.h"

// Dividing a line: each press divides the pressed line at its vertex nearest to the press into
// two new lines; the line itself is hidden so that undo brings it back. An end vertex cannot
// divide: a marker shows it while a notice slides in the status line.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kOp = "dividirPoly";

// Blocks for 40 pauses of 0.01 each, so the press is finished only after the marker has been
// deleted.
void endVertexNotice(double x, double y) {
  const Value colour = preferencia("colorRealzado");
  const hg::Handle marker = hg::create(hg::Type::Line, mainWindowState().ax,
                                       {{"XData", Value(x)},
                                        {"YData", Value(y)},
                                        {"Marker", "o"},
                                        {"MarkerEdgeColor", colour},
                                        {"MarkerFaceColor", colour}});
  const std::string notice = texto("PuntoProximoEsExtremo");
  for (int step = 1; step <= 40; ++step) {
    // The indent grows from 1 to 20 spaces and shrinks again: step 20 gives 20, step 21 gives 41 -
    // 21 = 20 and step 40 gives 1.
    const int k = step <= 20 ? step : 41 - step;
    hg::pause(0.01);
    informacion(std::string(static_cast<std::size_t>(k), ' ') + notice);
  }
  hg::Handles gone{marker};
  deletePreview(gone);
  informacion(notice);
}

UndoGroup::Pair hiddenLinePair(hg::Handle line, double userdata) {
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value(line));
  u.setField("tip", Value(std::string("UNDO") + kOp));
  u.setField("userdata", Value(userdata));
  u.setField("visible", Value("on"));
  r.setField("handles", Value(line));
  r.setField("tip", Value(std::string("REDO") + kOp));
  r.setField("action", Value("delete"));
  return {u, r};
}

void divide(hg::Handle line, const LineVertices& v, std::size_t q) {
  // Read before UserData is overwritten with -2 below, because all three undo pairs need the old
  // value.
  const double userdata = hg::get(line, "UserData").number(0);
  const auto [first, second] = divideAt(v, q);
  // Copied while the line is still visible and keeps its UserData, so both parts take over its
  // look and layer; hiding it first would give hidden copies.
  const hg::Handle a = hg::copyobj(line, mainWindowState().ax);
  const hg::Handle b = hg::copyobj(line, mainWindowState().ax);
  setLists(a, first);
  setLists(b, second);
  hg::set(a, "Selected", "off");
  hg::set(b, "Selected", "off");
  hg::set(line, {{"UserData", Value(-2.0)}, {"Visible", "off"}, {"Selected", "off"}});
  UndoGroup group;
  group.push({hiddenLinePair(line, userdata), newObjectPair(a, kOp, userdata),
              newObjectPair(b, kOp, userdata)});
  flashPickedLine(a);
  flashPickedLine(b);
}

void pressDivide(const Press& p) {
  if (p.isRight()) {
    endMode();
    return;
  }
  if (!isDrawnLine(p.object)) return;
  const LineVertices v = listsOf(p.object);
  if (v.size() < 2) return;
  editorState().ptdown = p.point;
  const std::size_t q = nearestVertex(v, p.point[0][0], p.point[0][1]);
  // Of five vertices, 1 to 3 divide and 0 and 4 do not; a line of two vertices has only ends.
  if (q == 0 || q + 1 == v.size()) {
    endVertexNotice(v.x[q], v.y[q]);
    return;
  }
  divide(p.object, v, q);
}

}  // namespace

void registerDivisionMode() {
  registerMode({{"dividirPoligonales"}, pressDivide, {}, {}});
}

}  // namespace calvian::editor
