/*
 * Carries vertex lists between line objects and the geometry code, and builds the UNDO and REDO
 * records of a change. A pick reads the lists, finds the nearest segment, restructures the lists,
 * writes them back and pushes the records into the caller's group. When the restructuring splits
 * the line, the second piece becomes an object of its own.
 */
#include "editor/line_edit_support.h"

#include <string>

#include "editor/editor_idioms.h"
#include "editor/snapping.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"

namespace calvian::editor {

using val::Value;

LineVertices listsOf(hg::Handle h) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h), z = hg::zdataOf(h);
  return withHeights({{x.begin(), x.end()}, {y.begin(), y.end()}, {z.begin(), z.end()}});
}

void setLists(hg::Handle h, const LineVertices& v) {
  setLists(h, listRows(v));
}

ListRows listRows(const LineVertices& v) {
  return {Value::row(v.x), Value::row(v.y), Value::row(v.z)};
}

void setLists(hg::Handle h, const ListRows& rows) {
  hg::set(h, hg::prop::XData, rows.x);
  hg::set(h, hg::prop::YData, rows.y);
  hg::set(h, hg::prop::ZData, rows.z);
}

UndoGroup::Pair listsPair(hg::Handle h, const char* op, const LineVertices& before,
                          const LineVertices& after) {
  return listsPair(h, op, listRows(before), listRows(after));
}

UndoGroup::Pair listsPair(hg::Handle h, const char* op, ListRows before, ListRows after) {
  Value u = Value::structure(), r = Value::structure();
  u.setField("handles", Value(h));
  u.setField("tip", Value(std::string("UNDO") + op));
  u.setField("xdata", std::move(before.x));
  u.setField("ydata", std::move(before.y));
  u.setField("zdata", std::move(before.z));
  r.setField("handles", Value(h));
  r.setField("tip", Value(std::string("REDO") + op));
  r.setField("xdata", std::move(after.x));
  r.setField("ydata", std::move(after.y));
  r.setField("zdata", std::move(after.z));
  return {std::move(u), std::move(r)};
}

// The existence test comes first, so the property reads after it run only on a live object.
bool isDrawnLine(hg::Handle h) {
  return alive(h) && h != mainWindowState().ax && hg::typeOf(h) == hg::Type::Line &&
         hg::xdataOf(h).size() >= 2 && hg::tagOf(h) != "ejesPorDefault";
}

bool pickedSegmentHasNoLength(hg::Handle line, const PointRows& press) {
  const LineVertices v = listsOf(line);
  const NearSegment near = tramoMasProximo({press[0][0], press[0][1]}, v.x, v.y, v.z);
  // near.I counts segments from 1 while at() counts vertices from 0, so segment 1 joins vertices 0
  // and 1.
  return planLength(v.at(near.I - 1), v.at(near.I)) == 0;
}

Restructured pickFirstSegment(hg::Handle line, const PointRows& press, const char* op,
                              UndoGroup& group) {
  const LineVertices before = listsOf(line);
  const NearSegment near =
      tramoMasProximo({press[0][0], press[0][1]}, before.x, before.y, before.z);
  Restructured r = restructureForSegment(before, near.I);
  // Nothing has been written yet, so this exit leaves both the line and the group untouched.
  if (r.kind == Restructured::Kind::None) return r;
  setLists(line, r.line);
  std::vector<UndoGroup::Pair> pairs{listsPair(line, op, before, r.line)};
  if (r.piece) {
    // The copy brings the line's other properties along; it is made after the line got its new
    // lists, so its own must replace them.
    const hg::Handle piece = hg::copyobj(line, mainWindowState().ax);
    setLists(piece, *r.piece);
    pairs.push_back(newObjectPair(piece, op, hg::get(piece, "UserData").number(0)));
  }
  // The line's change and the new piece go in with one push, after both objects have their final
  // lists.
  group.push(pairs);
  return r;
}

}  // namespace calvian::editor
