#pragma once

#include <span>

namespace calvian::num {

// Area of the polygon (xv, yv) taken as one closed ring (the last vertex joins the first), by
// the trapezoid rule the runtime used; always >= 0. Fewer than three vertices give 0.
double polyarea(std::span<const double> xv, std::span<const double> yv);

}  // namespace calvian::num
