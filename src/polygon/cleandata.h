#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Puts one ring into the form the contour operations work on (tolerance 1e5 eps): coordinates
// closer than the tolerance take one value, repeated vertices and vertices inside straight runs
// (spikes included) are removed, and the ring is closed. A ring of no area (all vertices on one
// line or on one point) comes back empty; an empty ring comes back unchanged.
Contour cleandata(const Contour& c);

// Whether a cleaned piece of a result is a ring at all: three distinct vertices or more, closed.
// Cleaning can leave a sliver narrower than its tolerance as two vertices and the closing one.
inline bool isRing(const Contour& cleaned) {
  return cleaned.size() >= 4;
}

}  // namespace calvian::polygon
