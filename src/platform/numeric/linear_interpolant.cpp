#include "platform/numeric/linear_interpolant.h"

#include "platform/value/error.h"

namespace calvian::num {

LinearInterpolant::LinearInterpolant(const Triangulation& triangulation, std::span<const double> z)
    : tri_(triangulation), z_(z.begin(), z.end()) {
  if (z_.size() != tri_.pointCount()) {
    throw Error("linear interpolation: one value per data point is needed");
  }
}

double LinearInterpolant::valueAt(double x, double y, int& cursor) const {
  const int t = tri_.findTriangle(x, y, cursor);
  if (t < 0) return kNaN;
  const auto w = tri_.barycentric(t, x, y);
  const auto& v = tri_.triangle(t);
  return w[0] * z_[v[0]] + w[1] * z_[v[1]] + w[2] * z_[v[2]];
}

}  // namespace calvian::num
