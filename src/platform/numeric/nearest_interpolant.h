#pragma once

#include <span>
#include <vector>

#include "platform/numeric/nearest_neighbours.h"
#include "platform/numeric/scattered_interpolant.h"

namespace calvian::num {

// The value of the nearest data point (lowest index among equally near ones), defined
// everywhere in the plane, also outside the hull. NaN only for NaN queries or no data.
class NearestInterpolant : public ScatteredInterpolant {
 public:
  NearestInterpolant(std::span<const double> x, std::span<const double> y,
                     std::span<const double> z);

  // Index of the nearest data point; -1 for NaN queries or no data.
  int nearestIndex(double x, double y) const { return tree_.nearest(x, y); }

 protected:
  double valueAt(double x, double y, int& cursor) const override;

 private:
  NearestNeighbours tree_;
  std::vector<double> z_;
};

}  // namespace calvian::num
