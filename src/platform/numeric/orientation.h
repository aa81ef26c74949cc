#pragma once

#include <cmath>

namespace calvian::num {

namespace detail {
int orientationExact(double ax, double ay, double bx, double by, double cx, double cy);
}

// Sign of the turn a -> b -> c: +1 when c lies to the left of the directed line a -> b
// (counter-clockwise), -1 to the right, 0 when the three points are exactly collinear. The sign
// is exact for finite coordinates: a floating-point filter decides the easy cases and an
// error-free expansion of the determinant decides the rest.
inline int orientation(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  double sum;
  if (left > 0) {
    if (right <= 0) return det > 0 ? 1 : (det < 0 ? -1 : 0);
    sum = left + right;
  } else if (left < 0) {
    if (right >= 0) return det > 0 ? 1 : (det < 0 ? -1 : 0);
    sum = -left - right;
  } else {
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
  }
  // Error bound of the filter: (3 + 16 eps) eps with eps = 2^-53.
  constexpr double kBound = 3.3306690738754716e-16;
  if (det >= kBound * sum) return 1;
  if (-det >= kBound * sum) return -1;
  return detail::orientationExact(ax, ay, bx, by, cx, cy);
}

}  // namespace calvian::num
