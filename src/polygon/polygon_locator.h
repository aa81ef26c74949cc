#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace calvian::polygon {

// Where a point lies with respect to a polygon.
enum class Side { Outside, Inside, Boundary };

// Point-in-polygon test against one ring (even-odd rule; the closing edge from the last vertex
// to the first is implied). A point exactly on an edge or a vertex is on the boundary; the
// decision is exact. The edges are bucketed in horizontal bands once, so that many queries
// against a large ring stay cheap.
class PolygonLocator {
 public:
  PolygonLocator(std::span<const double> x, std::span<const double> y);

  Side classify(double px, double py) const;

 private:
  std::vector<double> x_, y_;
  std::vector<std::size_t> edgeStart_;  // edge e joins vertex edgeStart_[e] to the next one
  double ymin_ = 0.0, ymax_ = 0.0, bandHeight_ = 0.0;
  std::size_t bandCount_ = 0;
  std::vector<std::size_t> bandOffset_, bandEdges_;

  std::size_t bandOf(double y) const;
  std::size_t next(std::size_t i) const { return i + 1 == x_.size() ? 0 : i + 1; }
};

}  // namespace calvian::polygon
