#pragma once

#include <span>
#include <vector>

#include "platform/numeric/scattered_interpolant.h"

namespace calvian::num {

// Biharmonic spline ("v4"): the sum over all data points of w_k g(|q - p_k|) with the Green's
// function g(d) = d^2 (ln d - 1), g(0) = 0, and weights solving G w = z over the data points
// (dense LU with partial pivoting). It passes through every data point and is defined
// everywhere. Points sharing a position make G singular: merge them before.
class BiharmonicInterpolant : public ScatteredInterpolant {
 public:
  BiharmonicInterpolant(std::span<const double> x, std::span<const double> y,
                        std::span<const double> z);

  const std::vector<double>& weights() const { return w_; }

 protected:
  double valueAt(double x, double y, int& cursor) const override;

 private:
  std::vector<double> x_, y_, w_;
};

}  // namespace calvian::num
