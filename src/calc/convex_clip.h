#pragma once

#include <span>

#include "calc/ear_clipping.h"
#include "calc/polygon_blocks.h"

namespace calvian::calc {

// The part of a convex polygon (counter-clockwise) inside a triangle (counter-clockwise), by
// clipping it at the triangle's three edges in turn. Empty when they do not overlap.
Ring clipToTriangle(const Ring& convex, const Triangle& triangle);

// The two parts of a convex polygon on either side of the zero line of a function that is linear
// over it and takes the values `values` at its vertices: where it is >= 0 and where it is <= 0.
// The crossing points on the edges are shared by both parts. A part on which the function is
// zero throughout belongs to the negative side: the positive part is where it rises above zero.
struct ZeroSplit {
  Ring positive, negative;
};
ZeroSplit splitAtZero(const Ring& convex, std::span<const double> values);

}  // namespace calvian::calc
