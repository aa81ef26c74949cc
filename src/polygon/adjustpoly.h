#pragma once

#include <optional>
#include <utility>

#include "polygon/contour.h"

namespace calvian::polygon {

// Rotates two closed rings so that each starts at a point clearly inside or clearly outside the
// other ring (tolerance 1e4 eps): at its first vertex off the other's boundary, or, when every
// vertex lies on it, at the first edge midpoint that does not (the ring then has one vertex
// more). Ring 1 is treated first, then ring 2 against the new ring 1. Throws calvian::Error when
// a ring lies wholly on the other's boundary.
std::pair<Contour, Contour> adjustpoly(const Contour& c1, const Contour& c2);

// The same rings without copying those that need no rotation: first() and second() refer to
// the given rings or to rotated copies held here. The given rings must outlive it.
class AdjustedPair {
 public:
  AdjustedPair(const Contour& c1, const Contour& c2);
  const Contour& first() const { return a_ ? *a_ : c1_; }
  const Contour& second() const { return b_ ? *b_ : c2_; }

 private:
  const Contour& c1_;
  const Contour& c2_;
  std::optional<Contour> a_, b_;
};

}  // namespace calvian::polygon
