#include "editor/polarcrd.h"

#include <cmath>

#include "editor/plane_constants.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

// The angle of (x, y) counter-clockwise from +X: the arcsine of y over the radius, moved into its
// quadrant by the signs of the coordinates (not of the angle), first matching rule only.
double polarAngle(double x, double y, double radius) {
  const double b = std::asin(y / (radius < kEps ? kEps : radius));
  if (x < 0 && y > 0) return kPi - b;
  if (x < 0 && std::abs(y) < kEps) return kPi;
  if (x < 0 && y < 0) return std::abs(b) + kPi;
  if (x > 0 && y < 0) return b + kTwoPi;
  if (std::abs(x) < kEps && y < 0) return 3 * kPi / 2;
  return b;
}

std::pair<double, double> convert(double c, double d, bool polarToRect) {
  if (polarToRect) return {c * std::cos(d), c * std::sin(d)};
  const double radius = std::sqrt(c * c + d * d);
  const double angle = polarAngle(c, d, radius);
  return {radius < kEps ? 0.0 : radius, angle};
}

}  // namespace

std::pair<double, double> polarcrd(double c, double d, bool polarToRect) {
  return convert(c, d, polarToRect);
}

PolarPair polarcrd(const Eigen::MatrixXd& cIn, const Eigen::MatrixXd& dIn, bool polarToRect) {
  Eigen::MatrixXd c = cIn;
  Eigen::MatrixXd d = dIn;
  if (d.size() == 0) {
    if (c.cols() <= 1) throw Error("  POLARCRD: too few input arguments.");
    d = c.col(1);
    c = Eigen::MatrixXd(c.col(0));
  }
  if (c.size() == 1 && d.size() > 1) c = Eigen::MatrixXd::Constant(d.rows(), d.cols(), c(0));
  if (d.size() == 1 && c.size() > 1) d = Eigen::MatrixXd::Constant(c.rows(), c.cols(), d(0));
  if (c.size() != d.size()) throw Error("  POLARCRD: coordinate arrays of different sizes");

  PolarPair out{Eigen::MatrixXd(c.rows(), c.cols()), Eigen::MatrixXd(c.rows(), c.cols())};
  for (Eigen::Index i = 0; i < c.size(); ++i) {
    const auto [a, b] = convert(c(i), d(i), polarToRect);
    out.a(i) = a;
    out.b(i) = b;
  }
  return out;
}

}  // namespace calvian::editor
