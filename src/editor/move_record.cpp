/*
 * Keeps a snapshot of where the moved objects stood and places them relative to it. makeMoveRecord
 * takes the snapshot, placeMovedObjects sets each object to its start plus a total displacement,
 * and moveDisplacement reads the displacement back from the objects. They rely on the start list
 * running parallel to the lines, texts and rectangles, in that order.
 */
#include "editor/move_record.h"

#include "editor/editor_idioms.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

namespace calvian::editor {
namespace {

using val::Value;

std::vector<double> numbers(hg::Handle h, const char* name) {
  return hg::get(h, name).toVector();
}

// The moved objects in record order, each with its start data.
template <class F>
void forEachMoved(const MoveRecord& r, F f) {
  std::size_t k = 0;
  for (const hg::Handles* group : {&r.linea, &r.texto, &r.rectangulo})
    for (hg::Handle h : *group) {
      if (k < r.start.size()) f(h, r.start[k]);
      // The index advances over all three groups, even past an object without start data, so later
      // objects keep their own entry.
      ++k;
    }
}

}  // namespace

std::array<double, 2> referencePoint(hg::Handle h) {
  switch (hg::typeOf(h)) {
    case hg::Type::Line:
    case hg::Type::Patch:
      // The object needs at least one vertex, because the lists are read without a check.
      return {hg::xdataOf(h)[0], hg::ydataOf(h)[0]};
    default: {
      const Value p = hg::get(h, "Position");
      return {p.number(0), p.number(1)};
    }
  }
}

MoveRecord makeMoveRecord(hg::Handles lines, hg::Handles texts, hg::Handles rectangles,
                          hg::Handle reference, std::array<double, 2> pressPoint) {
  MoveRecord r;
  r.linea = std::move(lines);
  r.texto = std::move(texts);
  r.rectangulo = std::move(rectangles);
  r.handle = reference;
  r.oldPos = referencePoint(reference);
  r.pressPoint = pressPoint;
  // The lists are read from the record because the parameters have been moved from. Lines store x
  // and y separately; texts and rectangles store Position and leave the second list empty.
  for (hg::Handle h : r.linea) r.start.push_back({numbers(h, "XData"), numbers(h, "YData")});
  for (hg::Handle h : r.texto) r.start.push_back({numbers(h, "Position"), {}});
  for (hg::Handle h : r.rectangulo) r.start.push_back({numbers(h, "Position"), {}});
  return r;
}

void placeMovedObjects(const MoveRecord& record, double dx, double dy) {
  forEachMoved(record, [&](hg::Handle h, const std::array<std::vector<double>, 2>& start) {
    if (!alive(h)) return;
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Line || t == hg::Type::Patch) {
      // The present lists supply the length, so vertices beyond the snapshot keep their
      // coordinates.
      const Value x0 = hg::get(h, "XData"), y0 = hg::get(h, "YData");
      Value x = x0, y = y0;
      for (std::size_t i = 0; i < x.numel() && i < start[0].size(); ++i)
        x.setNumber(i, start[0][i] + dx);
      for (std::size_t i = 0; i < y.numel() && i < start[1].size(); ++i)
        y.setNumber(i, start[1][i] + dy);
      hg::set(h, {{"XData", x}, {"YData", y}});
      return;
    }
    std::vector<double> p = start[0];
    // Only the corner shifts: {2, 3, 4, 5} moved by (1, -1) becomes {3, 2, 4, 5}.
    if (p.size() >= 2) p[0] += dx, p[1] += dy;
    Value pos = Value::row(p);
    hg::set(h, "Position", pos);
  });
}

std::optional<std::array<double, 2>> moveDisplacement(const MoveRecord& record) {
  std::optional<std::array<double, 2>> d;
  auto from = [&](hg::Handle h, const std::array<std::vector<double>, 2>& start) {
    if (d || !alive(h) || start[0].empty()) return;
    const std::array<double, 2> now = referencePoint(h);
    // An empty second list marks a Position, whose y is its second number.
    const double y0 = start[1].empty() ? start[0][1] : start[1][0];
    d = std::array<double, 2>{now[0] - start[0][0], now[1] - y0};
  };
  // The reference object first, then the others in record order.
  forEachMoved(record, [&](hg::Handle h, const auto& start) {
    if (h == record.handle) from(h, start);
  });
  forEachMoved(record, from);
  return d;
}

}  // namespace calvian::editor
