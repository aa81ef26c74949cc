/*
 * Splits a NaN-separated polygon into its outer ring and its holes, and joins such rings back into
 * one vertex list.
 */
#include "polygon/extractpoly.h"

#include <cmath>
#include <limits>

namespace calvian::polygon {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Contour ExtractedPolygon::hole(std::size_t k) const {
  Contour h;
  appendRange(h, holeBlock, nanindx[k] + 1, nanindx[k + 1]);
  return h;
}

ContourList ExtractedPolygon::holes() const {
  ContourList list;
  for (std::size_t k = 0; k < holeCount(); ++k) list.push_back(hole(k));
  return list;
}

ExtractedPolygon extractpoly(const Contour& polygon) {
  Contour c = polygon;
  // Closes the last ring, so nans.front() exists even for an empty polygon.
  appendVertex(c, kNaN, kNaN);
  std::vector<std::size_t> nans;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (std::isnan(c.x[i])) nans.push_back(i);
  }
  ExtractedPolygon e;
  appendRange(e.outer, c, 0, nans.front());
  if (nans.size() > 1) {
    appendRange(e.holeBlock, c, nans.front(), nans.back() + 1);
    // Counts from the block's first NaN: NaNs at 5 and 10 become 0 and 5, so hole 0 is entries 1
    // to 4.
    for (std::size_t i : nans) e.nanindx.push_back(i - nans.front());
  }
  return e;
}

Contour outerContour(const Contour& polygon) {
  Contour outer;
  std::size_t end = 0;
  while (end < polygon.size() && !std::isnan(polygon.x[end])) ++end;
  appendRange(outer, polygon, 0, end);
  return outer;
}

Contour withHoles(Contour outer, const ContourList& holes) {
  for (const Contour& h : holes) {
    // No NaN follows the last hole, since extractpoly appends its own.
    appendVertex(outer, kNaN, kNaN);
    appendRange(outer, h, 0, h.size());
  }
  return outer;
}

}  // namespace calvian::polygon
