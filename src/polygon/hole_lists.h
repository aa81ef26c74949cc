#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Cuts a list of holes out of one ring: the pieces that remain, each followed by the holes that
// lie wholly inside it (NaN before each hole, as the list holds them); an empty set when a hole
// covers the ring. A hole that only touches a piece from inside, or bites into a piece made by
// an earlier hole, cuts that piece too. A hole of the list may hold islands (its ring, then NaN
// and island rings, as spuni1 makes them): what the ring holds of them comes back after the
// pieces, cut by the other holes.
PolygonSet spsub1(const Contour& ring, const ContourList& holes);

// Merges two lists of holes: every group of mutually overlapping holes (a hole of one list
// overlapping a hole of the other) becomes their union; the others pass unchanged. A union that
// encloses pockets which none of its holes covers keeps them as islands after its ring (ring,
// NaN, island, ...), for spsub1. Throws calvian::Error when the rings of a group do not unite
// into one outer ring.
ContourList spuni1(const ContourList& first, const ContourList& second);

}  // namespace calvian::polygon
