#pragma once

#include <utility>

#include "polygon/contour.h"
#include "polygon/crossing_walk.h"
#include "polygon/exact_overlay.h"

namespace calvian::polygon {

// A ring cleaned and turned counter-clockwise, as the contour operations prepare their first
// ring.
Contour cleanedCounterClockwise(const Contour& a);
// The same from a ring cleaned already.
Contour counterClockwise(Contour cleaned);

// The first steps shared by spint, spsub and spuni: both rings cleaned, ring 2 snapped onto the
// vertex coordinates of ring 1 (1e5 eps), ring 1 turned counter-clockwise and ring 2
// counter-clockwise, or clockwise when `secondClockwise`.
std::pair<Contour, Contour> preparePair(const Contour& a, const Contour& b, bool secondClockwise);
// The same from rings cleaned already.
std::pair<Contour, Contour> prepareCleanedPair(Contour c1, Contour c2, bool secondClockwise);

// The crossing walk shared by the three operations, for rings that neither lie inside nor outside
// each other: the arrangement of the two rings decided exactly (exact_overlay.h), pieces closed
// and counter-clockwise for outer rings, clockwise for holes.
ContourList walkPair(const Contour& c1, const Contour& c2, PairOperation op);

}  // namespace calvian::polygon
