#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/numeric/nearest_neighbours.h"
#include "platform/numeric/point_buckets.h"
#include "platform/numeric/scattered_interpolant.h"

namespace calvian::num {

// The value of the nearest data point (lowest index among equally near ones), defined
// everywhere in the plane, also outside the hull. NaN only for NaN queries or no data.
class NearestInterpolant : public ScatteredInterpolant {
 public:
  NearestInterpolant(std::span<const double> x, std::span<const double> y,
                     std::span<const double> z);

  // Index of the nearest data point; -1 for NaN queries or no data.
  int nearestIndex(double x, double y) const;

 protected:
  double valueAt(double x, double y, int& cursor) const override;

 private:
  // The tree, built on first need from the buckets' copy of the points.
  const NearestNeighbours& tree() const;

  // Answers most queries faster than the tree, and the same; the tree takes the rest.
  PointBuckets buckets_;
  mutable std::once_flag treeBuilt_;
  mutable std::optional<NearestNeighbours> tree_;
  std::vector<double> z_;
};

}  // namespace calvian::num
