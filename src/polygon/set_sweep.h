#pragma once

#include <optional>

#include "polygon/contour.h"
#include "polygon/polybool.h"

namespace calvian::polygon {

// An operation on two polygon sets in one pass over all their edges at once, rather than pair of
// polygons by pair: every edge is split where it meets another (decided exactly on the given
// doubles; crossings rounded once), the pieces form one planar arrangement, every face of it
// learns how many polygons of each set cover it, and the pieces between a face in the result and
// one outside it are linked into rings: outer rings counter-clockwise, holes clockwise, each hole
// with the smallest outer ring around it. Polygons that touch come out as one polygon.
//
// Gives none, for the pairwise operations to take over, when the sets do not suit it: polygons
// of one set that overlap each other, rings that cross themselves, a vertex nearer than `tol` to
// an edge or to another vertex that it does not meet exactly, or an edge that would meet too many
// others' cells to be filed.
//
// The sets are read less (ox, oy), as though moved there first; the result stays there.
std::optional<PolygonSet> sweepOperation(BooleanOp op, const PolygonSet& a, const PolygonSet& b,
                                         double tol, double ox = 0, double oy = 0);

}  // namespace calvian::polygon
