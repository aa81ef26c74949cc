#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace calvian::num {

// Points of the plane sorted into a uniform grid of cells, about two cells to a point, for fast
// nearest-point queries on evenly spread data. The answer is the point with the smallest squared
// distance, computed as the k-d tree computes it, and among equally distant points the lowest
// index, so it agrees with NearestNeighbours point for point. When a query would need many cells
// (far outside the points, in a large empty region, or among clustered points) it declines and
// the caller asks the tree.
class PointBuckets {
 public:
  static constexpr int kDeclined = -2;

  PointBuckets(std::span<const double> x, std::span<const double> y);

  // Index of the nearest point, or kDeclined when the query is left to the tree (also for no
  // points, non-finite coordinates and NaN queries).
  int nearest(double x, double y) const;
  // False when every query is declined (no points, or coordinates too large or not finite).
  bool usable() const { return nx_ > 0; }
  // The points' coordinates in their original order.
  void coordinates(std::vector<double>& x, std::vector<double>& y) const;

 private:
  struct Entry {
    double x, y;
    std::uint32_t index;
  };
  struct Best {
    double dist;
    std::uint32_t index;
  };

  // Both give false, leaving the query to the tree, on meeting overfull cells. scanCells scans
  // the cells i0 to i1 of row cy.
  bool scanCells(int i0, int i1, int cy, double x, double y, Best& best) const;
  bool scanRing(int cx, int cy, int r, double x, double y, Best& best) const;
  // Smallest distance from (x, y) to a cell outside the block of `r` rings around (cx, cy),
  // slightly shortened so that rounding never lets it exceed the truth; infinity when the block
  // already covers every cell.
  double gapBeyond(int cx, int cy, int r, double x, double y) const;

  double x0_ = 0, y0_ = 0, cell_ = 1, inverse_ = 1, margin_ = 0;
  int nx_ = 0, ny_ = 0;
  std::vector<std::uint32_t> start_;  // cell c holds entries_[start_[c], start_[c + 1])
  std::vector<Entry> entries_;
};

}  // namespace calvian::num
