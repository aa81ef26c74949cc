#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace calvian::polygon {

// A set of points that answers which of them lie within err of a query point in both
// coordinates (a square of half-width err, |dx| <= err and |dy| <= err as computed in floating
// point). It replaces the all-pairs comparison of two point lists. The points are not copied:
// they must outlive the index. The first few queries scan the points; later ones use the points
// sorted once.
class NearPointIndex {
 public:
  NearPointIndex(std::span<const double> x, std::span<const double> y);

  // Positions (ascending) of the points near (px, py).
  std::vector<std::size_t> near(double px, double py, double err) const;
  // The same into `out`, which is cleared first.
  void near(double px, double py, double err, std::vector<std::size_t>& out) const;
  bool any(double px, double py, double err) const;

 private:
  std::span<const double> x_, y_;
  mutable std::size_t queries_ = 0;
  mutable bool sorted_ = false;
  mutable std::vector<std::size_t> order_;  // positions sorted by x, then y; NaN rows left out
  mutable std::vector<double> sx_, sy_;     // coordinates in that order

  bool useSorted() const;
  template <typename Visit>
  bool visit(double px, double py, double err, Visit visitor) const;
};

// For every row of (ax, ay): true when some row of (sx, sy) lies within err of it in both
// coordinates.
std::vector<bool> ismembererrRows(std::span<const double> ax, std::span<const double> ay,
                                  std::span<const double> sx, std::span<const double> sy,
                                  double err);

}  // namespace calvian::polygon
