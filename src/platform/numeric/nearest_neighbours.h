#pragma once

#include <memory>
#include <span>
#include <vector>

namespace calvian::num {

// A k-d tree over points of the plane for nearest-neighbour queries. Among equally distant points
// the lower index wins, so answers never depend on how the tree was split. The tree keeps its own
// copy of the coordinates. Queries are safe from several threads at once.
class NearestNeighbours {
 public:
  NearestNeighbours(std::span<const double> x, std::span<const double> y);
  ~NearestNeighbours();
  NearestNeighbours(NearestNeighbours&&) noexcept;
  NearestNeighbours& operator=(NearestNeighbours&&) noexcept;

  std::size_t size() const;
  // Index of the point nearest to (x, y); -1 when there are no points or the query is NaN.
  int nearest(double x, double y) const;
  // Indices of the k nearest points, nearest first (fewer when there are fewer points).
  std::vector<int> nearest(double x, double y, std::size_t k) const;
  // The same into `out`, whose storage is reused from one query to the next.
  void nearest(double x, double y, std::size_t k, std::vector<int>& out) const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace calvian::num
