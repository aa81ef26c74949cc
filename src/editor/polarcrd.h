#pragma once

#include <Eigen/Core>
#include <utility>

namespace calvian::editor {

// The two results of polarcrd: (radius, angle) from the plane, or (x, y) from polar form.
struct PolarPair {
  Eigen::MatrixXd a;
  Eigen::MatrixXd b;
};

// Converts plane coordinates to polar form, or back when polarToRect is set.
// Plane to polar: c = x, d = y; a = radius, b = the angle counter-clockwise from +X in
// [0, 2*pi) (a radius below eps gives radius 0 and angle 0). Polar to plane: c = radius,
// d = angle in radians; a = x, b = y. An empty d takes c's columns 1 and 2 as the pair (a c with
// one column then throws "  POLARCRD: too few input arguments."). A one-element c or d is
// repeated to the other's shape; otherwise both need the same element count. The results have
// the shape of c (after expansion).
PolarPair polarcrd(const Eigen::MatrixXd& c, const Eigen::MatrixXd& d = {},
                   bool polarToRect = false);

// The same for one coordinate pair.
std::pair<double, double> polarcrd(double c, double d, bool polarToRect = false);

}  // namespace calvian::editor
