#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Cuts a list of holes out of one ring: the pieces that remain, each followed by the holes that
// lie wholly inside it (NaN before each hole, as the list holds them); an empty set when a hole
// covers the ring. A hole that only touches a piece from inside, or bites into a piece made by
// an earlier hole, cuts that piece too.
PolygonSet spsub1(const Contour& ring, const ContourList& holes);

// Merges two lists of holes: every group of mutually overlapping holes (a hole of one list
// overlapping a hole of the other) becomes their union; the others pass unchanged. Throws
// calvian::Error when a union does not come out as one simple ring.
ContourList spuni1(const ContourList& first, const ContourList& second);

}  // namespace calvian::polygon
