#pragma once

#include <cstddef>

#include "polygon/contour.h"

namespace calvian::polygon {

// Turns every polygon of a set into one closed ring with its holes cut in: each hole is linked
// to the contour visited before it (the outer ring first, then hole after hole, each time the
// nearest remaining one) by a pair of coincident edges between nearest vertices. The rings come
// in the order of the set, one NaN between two of them.
Contour polycut(const PolygonSet& set);

// The closest pair of vertices of two rings (closing vertices left out): indices into each ring
// and their distance. On a tie the first pair, vertex of ring 1 first, wins.
struct ClosestPair {
  std::size_t i1 = 0, i2 = 0;
  double dmin = 0.0;
};
ClosestPair mindist(const Contour& a, const Contour& b);

}  // namespace calvian::polygon
