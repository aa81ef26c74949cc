#include <algorithm>

#include "polygon/cleandata.h"
#include "polygon/clear_side.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"

namespace calvian::polygon {

// The holes are taken in order. A hole that lies wholly inside the ring is kept for it; one that
// misses it is passed over; one that covers it ends the cut with nothing left; one that reaches
// the ring's boundary (biting into it, splitting it, or touching it from inside at several
// points) cuts it, and every resulting piece is cut anew by the holes kept so far and the holes
// still to come, since a piece's new boundary may now reach them too.
namespace {

PolygonSet cutOut(const Contour& ring, const ContourList& holes) {
  Contour current = ring;
  bool settled = false;  // whether the cut by a hole that misses it gives current back as it is
  ContourList inside;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const Contour& hole = holes[i];
    // A hole far from the ring's boundary is kept, or passed over with the ring cleaned, without
    // cutting; a ring that stays the same once cleaned needs no cleaning again.
    if (const std::optional<Side> side = clearSide(hole, current)) {
      if (*side == Side::Inside && !cleandata(hole).empty()) {
        inside.push_back(hole);
        continue;
      }
      if (*side == Side::Outside) {
        if (!settled) {
          Contour cleaned = cleanedCounterClockwise(current);
          if (cleaned.empty()) return {};
          settled = identical(cleaned, current);
          current = std::move(cleaned);
        }
        continue;
      }
    }
    ContourList r = spsub(current, hole);
    if (r.empty()) return {};
    if (r.size() == 1 && hasSeparator(r.front())) {
      inside.push_back(hole);
      continue;
    }
    if (r.size() == 1 && (!mayOverlap(current, hole) || spint(current, hole).empty())) {
      current = std::move(r.front());  // missed: the ring as the cut returns it
      settled = false;
      continue;
    }
    ContourList rest = inside;
    rest.insert(rest.end(), holes.begin() + static_cast<std::ptrdiff_t>(i) + 1, holes.end());
    PolygonSet out;
    for (const Contour& piece : r) {
      const PolygonSet cut = cutOut(piece, rest);
      out.insert(out.end(), cut.begin(), cut.end());
    }
    return out;
  }
  return {withHoles(current, inside)};
}

}  // namespace

PolygonSet spsub1(const Contour& ring, const ContourList& holes) {
  if (std::none_of(holes.begin(), holes.end(), hasSeparator)) return cutOut(ring, holes);
  // The holes' rings cut first; then the ring's part in each island of a hole, cut by the other
  // holes (an island lies inside its own hole's ring, never in another hole's).
  ContourList rings;
  for (const Contour& h : holes) rings.push_back(outerContour(h));
  PolygonSet out = cutOut(ring, rings);
  for (std::size_t i = 0; i < holes.size(); ++i) {
    if (!hasSeparator(holes[i])) continue;
    ContourList others = holes;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    for (const Contour& island : extractpoly(holes[i]).holes()) {
      for (const Contour& item : spint(ring, island)) {
        const PolygonSet cut = spsub1(item, others);
        out.insert(out.end(), cut.begin(), cut.end());
      }
    }
  }
  return out;
}

}  // namespace calvian::polygon
