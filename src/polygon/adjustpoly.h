#pragma once

#include <utility>

#include "polygon/contour.h"

namespace calvian::polygon {

// Rotates two closed rings so that each starts at a point clearly inside or clearly outside the
// other ring (tolerance 1e4 eps): at its first vertex off the other's boundary, or, when every
// vertex lies on it, at the first edge midpoint that does not (the ring then has one vertex
// more). Ring 1 is treated first, then ring 2 against the new ring 1. Throws calvian::Error when
// a ring lies wholly on the other's boundary.
std::pair<Contour, Contour> adjustpoly(const Contour& c1, const Contour& c2);

}  // namespace calvian::polygon
