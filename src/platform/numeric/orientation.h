#pragma once

#include <cmath>

namespace calvian::num {

namespace detail {
int orientationExact(double ax, double ay, double bx, double by, double cx, double cy);
// Error bound of the filter: (3 + 16 eps) eps with eps = 2^-53.
inline constexpr double kOrientationBound = 3.3306690738754716e-16;
}  // namespace detail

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
  if (det >= detail::kOrientationBound * sum) return 1;
  if (-det >= detail::kOrientationBound * sum) return -1;
  return detail::orientationExact(ax, ay, bx, by, cx, cy);
}

// The filter of `orientation` alone, without branches, for loops over many points that the
// compiler may turn into vector code: a number greater than 0 only where `orientation` returns +1
// (by its filter: the determinant exceeds its error bound); 0, less, or NaN (on overflow) where
// the turn is not to the left or the filter cannot tell, and `orientation` must decide.
inline double leftTurnMargin(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  // det - bound > 0 exactly when det > bound, as rounding keeps signs and gives 0 only for equal
  // numbers; bound >= 0, so then det > 0. Where left and right have one sign, |left| + |right|
  // is the sum `orientation` bounds det with, and det > bound makes it return +1; where their
  // signs differ or one is 0, it returns the sign of det.
  return (left - right) - detail::kOrientationBound * (std::fabs(left) + std::fabs(right));
}

}  // namespace calvian::num
