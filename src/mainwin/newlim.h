#pragma once

#include <array>
#include <optional>

namespace calvian {

using Limits = std::array<double, 2>;
using Rect = std::array<double, 4>;  // [left bottom width height]

struct AxisLimits {
  Limits x;
  Limits y;
};

// Equal-scale limits: the wanted ranges stay whole and keep their centres, and the range that is
// too short for the shape of the box is widened about its centre, so that one drawing unit has
// the same length along x and y and the limits fill the box. The shape is
// alfa = (posCaja width * posAxes width) / (posCaja height * posAxes height): callers pass the
// axes' normalized position and the window's pixel position, in either order. When both ranges
// are zero (one point) the y range becomes 1 drawing unit. Ranges that already have the box's
// shape (to rounding) come back unchanged. The limits always increase: far from the origin, a
// range below the spacing of the numbers there is widened about its middle. Non-finite input (an
// empty drawing, a box of no size) gives nullopt: the caller keeps its current limits.
std::optional<AxisLimits> newlim(const Limits& xlim, const Limits& ylim, const Rect& posCaja,
                                 const Rect& posAxes);

}  // namespace calvian
