#pragma once

#include <cstddef>
#include <vector>

#include "polygon/contour.h"
#include "polygon/polyxpoly.h"

namespace calvian::polygon {

// A ring with crossing points inserted as vertices; mark[k] is the crossing number (1, 2, ...)
// of vertex k, 0 for an ordinary vertex.
struct MarkedContour {
  Contour ring;
  std::vector<std::size_t> mark;
};

// Inserts the filtered crossings into both closed rings (tolerance 1e4 eps) and numbers them:
// 1, 2, ... along ring 1, and the same number for the same point on ring 2 (the two copies of a
// doubled point take consecutive numbers, in reverse order on ring 2 when the point is marked
// reversed). Throws calvian::Error when ring 1 does not hold every crossing once.
std::pair<MarkedContour, MarkedContour> insertintpts(const Contour& c1, const Contour& c2,
                                                     const Crossings& crossings);

}  // namespace calvian::polygon
