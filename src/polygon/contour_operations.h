#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Intersection of two simple rings (open or closed, either direction): a list of closed
// counter-clockwise rings, empty when the rings do not overlap.
ContourList spint(const Contour& a, const Contour& b);

// a minus b: a list of closed counter-clockwise rings; when b lies wholly inside a, one polygon
// made of a and b as its clockwise hole.
ContourList spsub(const Contour& a, const Contour& b);

// Union of two simple rings: one polygon (outer ring counter-clockwise, then its clockwise holes)
// when they overlap, both rings when they are disjoint. Throws calvian::Error when the crossing
// walk yields no outer ring.
ContourList spuni(const Contour& a, const Contour& b);

// A ring with its cleaned form (cleandata), for a ring that takes part in several operations:
// the operations below take the cleaned form instead of cleaning the ring again, and give what
// the overloads above give.
struct CleanedRing {
  const Contour& ring;
  const Contour& cleaned;
};
ContourList spint(CleanedRing a, CleanedRing b);
ContourList spsub(const Contour& a, CleanedRing b);
ContourList spsub(CleanedRing a, CleanedRing b);
ContourList spuni(CleanedRing a, CleanedRing b);

}  // namespace calvian::polygon
