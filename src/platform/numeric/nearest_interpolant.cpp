/*
 * Asks the buckets first and turns to the k-d tree only when they decline; the index found then
 * selects the value. The tree is built in the constructor if the buckets are unusable, otherwise
 * by the first query that needs it.
 */
#include "platform/numeric/nearest_interpolant.h"

#include "platform/value/error.h"

namespace calvian::num {

NearestInterpolant::NearestInterpolant(std::span<const double> x, std::span<const double> y,
                                       std::span<const double> z)
    : buckets_(x, y), z_(z.begin(), z.end()) {
  // Lengths that differ also come here, because the tree's constructor throws on them.
  if (!buckets_.usable() || x.size() != y.size()) tree_.emplace(x, y);
  if (z_.size() != x.size())
    throw Error("nearest interpolation: one value per data point is needed");
}

int NearestInterpolant::nearestIndex(double x, double y) const {
  const int i = buckets_.nearest(x, y);
  return i == PointBuckets::kDeclined ? tree().nearest(x, y) : i;
}

const NearestNeighbours& NearestInterpolant::tree() const {
  std::call_once(treeBuilt_, [this] {
    if (tree_) return;
    std::vector<double> x, y;
    buckets_.coordinates(x, y);
    tree_.emplace(x, y);
  });
  return *tree_;
}

double NearestInterpolant::valueAt(double x, double y, int&) const {
  const int i = nearestIndex(x, y);
  return i < 0 ? kNaN : z_[i];
}

}  // namespace calvian::num
