#pragma once

namespace calvian::polygon {

// Sign (-1, 0, +1) of the cross product (b - a) x (p - a): +1 when p lies to the left of the
// directed line a->b. Exact for finite doubles: a cheap floating-point estimate is used when its
// error bound decides the sign, and exact expansion arithmetic otherwise.
int orientationSign(double ax, double ay, double bx, double by, double px, double py);

// The cross product (b - a) x (d - c), computed exactly and rounded once.
double crossOfDifferences(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy);

}  // namespace calvian::polygon
