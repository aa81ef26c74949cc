#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace calvian::polygon {

// Where a point lies with respect to a polygon.
enum class Side { Outside, Inside, Boundary };

// What one edge a -> b tells about a point: that it lies on the edge, or whether the ray from
// the point towards +x crosses the edge (half-open rule). Exact.
enum class EdgeTest { Boundary, Crosses, Misses };
EdgeTest testEdge(double ax, double ay, double bx, double by, double px, double py);

// Point-in-polygon test against one ring (even-odd rule; the closing edge from the last vertex
// to the first is implied). A point exactly on an edge or a vertex is on the boundary; the
// decision is exact. The ring is not copied: it must outlive the locator. The first few points
// are tested against every edge; once more are asked about, the edges are bucketed in
// horizontal bands, so that many queries against a large ring stay cheap. (That lazy state makes
// one locator unfit for use from several threads at once.)
class PolygonLocator {
 public:
  PolygonLocator(std::span<const double> x, std::span<const double> y);

  Side classify(double px, double py) const;

  // The sides of several points at once (out[k] for point k): while the edges are not yet in
  // bands, and for up to kMaxPointsAtOnce points, in one pass over the edges.
  static constexpr std::size_t kMaxPointsAtOnce = 72;
  void classify(std::span<const double> px, std::span<const double> py, std::span<Side> out) const;

  // True when the square of half-width err around the point lies beside the box of the ring,
  // where every point is outside; false when that is not known.
  bool besideBox(double px, double py, double err) const;

 private:
  std::span<const double> x_, y_;
  double ymin_ = 0.0, ymax_ = 0.0;
  // The box of the ring; empty when a vertex is NaN, as it is then no box to judge by.
  double xlo_ = INFINITY, xhi_ = -INFINITY, ylo_ = INFINITY, yhi_ = -INFINITY;
  // The bands, built on demand.
  mutable std::size_t queries_ = 0;
  mutable bool banded_ = false;
  mutable std::vector<std::size_t> edgeStart_;  // edge e joins vertex edgeStart_[e] to the next
  mutable double bandHeight_ = 0.0;
  mutable std::size_t bandCount_ = 0;
  mutable std::vector<std::size_t> bandOffset_, bandEdges_;

  void buildBands() const;
  bool useBands() const;
  // Calls visit(i) for every edge i the tests go through, in order, until it returns true.
  template <typename Visit>
  void forEachEdge(Visit visit) const;
  std::size_t bandOf(double y) const;
  std::size_t next(std::size_t i) const { return i + 1 == x_.size() ? 0 : i + 1; }
  bool zeroLength(std::size_t i) const {
    const std::size_t j = next(i);
    return x_.size() > 1 && x_[i] == x_[j] && y_[i] == y_[j];
  }
};

}  // namespace calvian::polygon
