#pragma once

#include <optional>
#include <vector>

#include "calc/polygon_blocks.h"

namespace calvian::calc {

// A polygon with holes: rings open (the first vertex is not repeated), the outer ring
// counter-clockwise and the holes clockwise.
struct Shape {
  Ring outer;
  std::vector<Ring> holes;
};

// The polygon drawn by a ring, made a valid simple polygon: repeated vertices dropped, a closing
// vertex ignored, turned counter-clockwise. nullopt when the ring is not a simple polygon of
// positive area by num::simpleRingFault, the rule the drawing picks regions by.
std::optional<Shape> simplePolygon(const Ring& ring);

// The intersection of two sets of polygons (each set a union of non-overlapping shapes).
std::vector<Shape> intersection(const std::vector<Shape>& a, const std::vector<Shape>& b);

// Signed area of a ring (positive when counter-clockwise).
double signedArea(const Ring& ring);

}  // namespace calvian::calc
