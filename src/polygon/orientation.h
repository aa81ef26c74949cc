#pragma once

#include <cmath>

#include "platform/numeric/orientation.h"

namespace calvian::polygon {

// Sign (-1, 0, +1) of the cross product (b - a) x (p - a): +1 when p lies to the left of the
// directed line a->b. Exact for finite doubles: a cheap floating-point estimate is used when its
// error bound decides the sign, and exact expansion arithmetic otherwise.
inline int orientationSign(double ax, double ay, double bx, double by, double px, double py);

// The sign of (b - a) x (p - a) in exact arithmetic, for when the estimate does not decide it.
int exactOrientationSign(double ax, double ay, double bx, double by, double px, double py);

// Sign (-1, 0, +1) of the cross product (b - a) x (d - c), exact for finite doubles.
int crossOfDifferencesSign(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy);

// Where the lines through b0 -> b1 and through c0 -> c1 cross the line p -> q, compared along
// p -> q: -1 when the crossing with line b comes before the one with line c, +1 when after, 0
// when they are the same point. Both lines must cross line p -> q (neither parallel to it).
// Exact for finite doubles.
int compareCrossingsAlong(double px, double py, double qx, double qy, double b0x, double b0y,
                          double b1x, double b1y, double c0x, double c0y, double c1x, double c1y);

// The cross product (b - a) x (d - c), computed exactly and rounded once.
double crossOfDifferences(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy);

inline int orientationSign(double ax, double ay, double bx, double by, double px, double py) {
  return num::filteredCrossSign(ax, ay, bx, by, ax, ay, px, py,
                                [&] { return exactOrientationSign(ax, ay, bx, by, px, py); });
}

}  // namespace calvian::polygon
