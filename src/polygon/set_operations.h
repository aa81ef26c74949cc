#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Boolean operations on sets of polygons with holes. Every item of a set is one polygon: its
// outer ring, then its holes, a NaN before each hole. Results are sets of the same form, outer
// rings counter-clockwise and holes clockwise, every ring closed.

// Intersection: every pair of polygons intersected on their outer rings, minus the holes of both.
PolygonSet cpint(const PolygonSet& p1, const PolygonSet& p2);

// Union: polygons that overlap (outer rings with area in common, neither inside a hole of the
// other) are united group by group; the others pass unchanged.
PolygonSet cpuni(const PolygonSet& p1, const PolygonSet& p2);

// Difference: every polygon of p1 cut by the polygons of p2 one after another. What lies in a
// hole of a cutting polygon is kept from the pieces that remained before that polygon.
PolygonSet cpsub(const PolygonSet& p1, const PolygonSet& p2);

// Exclusive-or: the parts of p1 outside p2, then the parts of p2 outside p1.
PolygonSet cpxor(const PolygonSet& p1, const PolygonSet& p2);

}  // namespace calvian::polygon
