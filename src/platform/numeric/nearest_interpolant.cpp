#include "platform/numeric/nearest_interpolant.h"

#include "platform/value/error.h"

namespace calvian::num {

NearestInterpolant::NearestInterpolant(std::span<const double> x, std::span<const double> y,
                                       std::span<const double> z)
    : tree_(x, y), z_(z.begin(), z.end()) {
  if (z_.size() != x.size())
    throw Error("nearest interpolation: one value per data point is needed");
}

double NearestInterpolant::valueAt(double x, double y, int&) const {
  const int i = tree_.nearest(x, y);
  return i < 0 ? kNaN : z_[i];
}

}  // namespace calvian::num
