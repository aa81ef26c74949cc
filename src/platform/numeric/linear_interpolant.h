#pragma once

#include <span>
#include <vector>

#include "platform/numeric/scattered_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num {

// Linear interpolation on the triangles: the barycentric mix of the three corner values, NaN
// outside the convex hull (and everywhere for a degenerate triangulation). A query on a data
// point returns its value exactly. The triangulation must outlive the interpolant.
class LinearInterpolant : public ScatteredInterpolant {
 public:
  // z holds one value per input point of the triangulation.
  LinearInterpolant(const Triangulation& triangulation, std::span<const double> z);

 protected:
  double valueAt(double x, double y, int& cursor) const override;
  void valuesAlongRow(std::span<const double> xg, double y, double* out) const override;

 private:
  const Triangulation& tri_;
  std::vector<double> z_;
};

}  // namespace calvian::num
