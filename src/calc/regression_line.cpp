#include "calc/regression_line.h"

#include <Eigen/Eigenvalues>
#include <cmath>
#include <limits>

#include "platform/value/error.h"

namespace calvian::calc {

RegressionLine lineThrough(double cx, double cy, double dx, double dy, std::span<const double> x,
                           std::span<const double> y, const std::vector<bool>& use) {
  RegressionLine line;
  // The normal is the direction turned a quarter, signed so the answer does not depend on
  // which way the direction happened to point.
  line.A = -dy;
  line.B = dx;
  if (line.B < 0 || (line.B == 0 && line.A < 0)) {
    line.A = -line.A;
    line.B = -line.B;
  }
  if (line.A == 0 && line.B == 0) line.B = 1;
  line.C = -(line.A * cx + line.B * cy);
  // Ends ordered along (B, -A), so they do not depend on the sign the direction came with.
  dx = line.B;
  dy = -line.A;

  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!use.empty() && !use[k]) continue;
    const double t = (x[k] - cx) * dx + (y[k] - cy) * dy;
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  if (!(lo <= hi)) lo = hi = 0;
  line.start = {cx + lo * dx, cy + lo * dy};
  line.end = {cx + hi * dx, cy + hi * dy};
  return line;
}

void exactEnds(RegressionLine& line, std::span<const double> x, std::span<const double> y) {
  const double dx = line.B, dy = -line.A;
  const bool inOrder = (x[1] - x[0]) * dx + (y[1] - y[0]) * dy >= 0;
  const std::size_t first = inOrder ? 0 : 1;
  line.start = {x[first], y[first]};
  line.end = {x[1 - first], y[1 - first]};
}

RegressionLine totalLeastSquaresLine(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  if (n == 0 || y.size() != n) throw Error("a line needs at least one point");
  double cx = 0, cy = 0;
  for (std::size_t k = 0; k < n; ++k) {
    cx += x[k];
    cy += y[k];
  }
  cx /= double(n);
  cy /= double(n);
  Eigen::Matrix2d scatter = Eigen::Matrix2d::Zero();
  for (std::size_t k = 0; k < n; ++k) {
    const Eigen::Vector2d r(x[k] - cx, y[k] - cy);
    scatter += r * r.transpose();
  }
  if (scatter.isZero(0)) return lineThrough(cx, cy, 1, 0, x, y);
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen(scatter);
  const Eigen::Vector2d along = eigen.eigenvectors().col(1);  // largest eigenvalue
  RegressionLine line = lineThrough(cx, cy, along(0), along(1), x, y);
  if (n == 2) exactEnds(line, x, y);
  return line;
}

}  // namespace calvian::calc
