#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// The rings of a result, once their coordinates are rounded to the doubles of the place where
// they are given back, made valid again: vertices of one polygon that rounding has brought within
// `tol` of each other (in both coordinates) become one point, repeated vertices and vertices on a
// straight line through their neighbours (exactly) go, and a ring that then passes through one
// point twice is split there: into two polygons where it pinches, into a polygon and its hole
// where a hole touches it. What each ring is comes from its place in its polygon (the first ring
// the outer ring, the others holes), never from its direction; settled outer rings run
// counter-clockwise, settled holes clockwise. Polygons whose rings need none of this are given
// back as they are, but with every ring closed.
PolygonSet settleRoundedRings(PolygonSet set, double tol);

}  // namespace calvian::polygon
