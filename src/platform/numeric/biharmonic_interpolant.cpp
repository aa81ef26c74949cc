/*
 * Solves once for one weight per data point, then evaluates a query as a weighted sum of Green's
 * function values. The constructor does the dense n by n work and keeps coordinates and weights in
 * three vectors sharing one index, which valueAt walks in a single pass.
 */
#include "platform/numeric/biharmonic_interpolant.h"

#include <Eigen/Dense>
#include <cmath>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {

// g(d) from the squared distance: d^2 (ln d - 1) = s (ln(s) / 2 - 1).
inline double green(double squared) {
  // At s = 0 the logarithm is minus infinity and the product would be NaN, so the limit 0 is
  // returned; s = 1 gives -1.
  return squared == 0 ? 0.0 : squared * (0.5 * std::log(squared) - 1.0);
}

}  // namespace

BiharmonicInterpolant::BiharmonicInterpolant(std::span<const double> x, std::span<const double> y,
                                             std::span<const double> z)
    : x_(x.begin(), x.end()), y_(y.begin(), y.end()) {
  if (x.size() != y.size() || z.size() != x.size()) {
    throw Error("biharmonic interpolation: x, y and z must have the same length");
  }
  const Eigen::Index n = static_cast<Eigen::Index>(x_.size());
  Eigen::MatrixXd g(n, n);
  // Each task writes only its own column c, so the fill needs no locking.
  parallelFor(static_cast<std::size_t>(n), [&](std::size_t c) {
    for (Eigen::Index r = 0; r < n; ++r) {
      const double dx = x_[r] - x_[c], dy = y_[r] - y_[c];
      g(r, static_cast<Eigen::Index>(c)) =
          r == static_cast<Eigen::Index>(c) ? 0.0 : green(dx * dx + dy * dy);
    }
  });
  const Eigen::Map<const Eigen::VectorXd> rhs(z.data(), n);
  const Eigen::VectorXd w = g.partialPivLu().solve(rhs);
  w_.assign(w.data(), w.data() + n);
}

double BiharmonicInterpolant::valueAt(double x, double y, int&) const {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  double sum = 0;
  for (std::size_t k = 0; k < x_.size(); ++k) {
    const double dx = x - x_[k], dy = y - y_[k];
    sum += green(dx * dx + dy * dy) * w_[k];
  }
  return sum;
}

}  // namespace calvian::num
