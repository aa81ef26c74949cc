#pragma once

#include "polygon/contour.h"
#include "polygon/insertintpts.h"

namespace calvian::polygon {

// Which ring a step of the walk follows first: the intersection takes a stretch of ring 1 and
// then one of ring 2; the difference and the union start each step on ring 2.
enum class WalkOrder { FirstThenSecond, SecondThenFirst };

// Walks two marked rings from crossing number to crossing number and returns the closed, cleaned
// pieces that are still rings once cleaned (three distinct vertices or more), in the order of
// their start crossings. `firstInside` tells whether vertex 1 of ring 1 lies inside ring 2; it
// decides which crossings start a piece. A walk that does not come back to its start within as
// many steps as there are crossings, or that meets a crossing missing from a ring, throws
// calvian::Error.
ContourList crossingWalk(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                         WalkOrder order);

// The same pieces closed by their first vertex but not yet cleaned (each of three vertices or
// more before the closing one).
ContourList crossingWalkPieces(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                               WalkOrder order);

}  // namespace calvian::polygon
