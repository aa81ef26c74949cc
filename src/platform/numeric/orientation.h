#pragma once

#include <cmath>

namespace calvian::num {

namespace detail {
int orientationExact(double ax, double ay, double bx, double by, double cx, double cy);
// Error bound of the filter: (3 + 16 eps) eps with eps = 2^-53.
inline constexpr double kOrientationBound = 3.3306690738754716e-16;
}  // namespace detail

// The sign of the cross product (b - a) x (d - c) from its floating-point value where the error
// bound of that value decides it, else from `exact()`, which must give the exact sign: the one
// filter of the exact predicates on two differences of points. The four differences, two
// products and their difference round once each; (3 + 16 eps) eps (|l| + |r|) bounds the error
// (the bound of the orientation filter: the same operations on other differences). NaN has no
// sign: 0. Products below the normal range lose the bound: callers near underflow must not rely
// on it.
template <class Exact>
[[gnu::always_inline]] inline int filteredCrossSign(double ax, double ay, double bx, double by,
                                                    double cx, double cy, double dx, double dy,
                                                    Exact exact) {
  const double left = (bx - ax) * (dy - cy);
  const double right = (by - ay) * (dx - cx);
  const double det = left - right;
  const double bound = detail::kOrientationBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (det != det) return 0;
  return exact();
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
