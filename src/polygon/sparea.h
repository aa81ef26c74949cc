#pragma once

#include <span>

namespace calvian::polygon {

// Signed area of a ring, the last vertex followed by the first: positive when the ring runs
// clockwise, negative when it runs counter-clockwise (x to the right, y up). A closed ring gives
// the same value as the open one; an empty ring gives 0. Throws calvian::Error
// "X and Y must be the same size." when the lengths differ.
double sparea(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::polygon
