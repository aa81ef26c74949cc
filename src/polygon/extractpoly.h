#pragma once

#include <cstddef>
#include <vector>

#include "polygon/contour.h"

namespace calvian::polygon {

// One polygon taken apart: the outer ring (everything before the first NaN) and the block of
// holes (NaN, hole 1, NaN, hole 2, ..., NaN), with the positions of the NaNs in that block.
struct ExtractedPolygon {
  Contour outer;
  Contour holeBlock;
  std::vector<std::size_t> nanindx;  // from 0; hole k runs between nanindx[k] and nanindx[k+1]

  std::size_t holeCount() const { return nanindx.empty() ? 0 : nanindx.size() - 1; }
  Contour hole(std::size_t k) const;
  ContourList holes() const;
};

ExtractedPolygon extractpoly(const Contour& polygon);

// The outer ring of a polygon alone.
Contour outerContour(const Contour& polygon);

// A polygon made of an outer ring followed by holes, a NaN before each hole.
Contour withHoles(Contour outer, const ContourList& holes);

}  // namespace calvian::polygon
