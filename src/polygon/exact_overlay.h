#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

enum class PairOperation { Intersection, Difference, Union };

// An operation on two simple closed rings that meet, with every decision about the arrangement
// of their edges taken exactly on the given doubles: where two edges meet, in which order the
// meeting points follow one another along an edge, on which side of the other ring every stretch
// between meeting points runs, and how the kept stretches join at a point where several meet.
// Each meeting point keeps its identity (a vertex, or the crossing of one edge pair), however
// near another it lies; only the coordinates of crossings are rounded, when they are written out.
//
// The rings may run either way. The result pieces are closed rings with the region on their left
// (outer rings counter-clockwise, holes clockwise), without repeated or straight-run vertices.
// They come in the order of the crossing walk: a piece starts at the first meeting point along
// ring 1 (from its first vertex) at which the walk can start (ring 1 entering ring 2 for the
// intersection; there the piece follows ring 1 first, for the difference and the union ring 2).
ContourList exactOverlay(const Contour& ring1, const Contour& ring2, PairOperation op);

}  // namespace calvian::polygon
