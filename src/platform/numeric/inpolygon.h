#pragma once

#include <span>
#include <vector>

namespace calvian::num {

// Where a point lies with respect to a polygon.
struct PolygonTest {
  bool in = false;  // inside or on the boundary
  bool on = false;  // exactly on an edge or a vertex
};

// A polygon made of rings separated by NaN vertices, prepared for many queries. Each ring is
// closed whether or not it repeats its first vertex. A point is inside by the even-odd rule over
// all rings together, so a ring lying inside another cuts a hole. On-edge detection is exact
// (robust orientation predicate), so a point on a vertex or an edge is always `on`.
class Polygon {
 public:
  Polygon(std::span<const double> xv, std::span<const double> yv);

  PolygonTest test(double x, double y) const;

 private:
  struct Edge {
    double ax, ay, bx, by;
  };
  std::vector<Edge> edges_;
  // Edges grouped by horizontal bands so a query only looks at edges spanning its y.
  std::vector<std::size_t> bandStart_;
  std::vector<std::size_t> bandEdges_;
  double y0_ = 0, bandHeight_ = 1;
  double xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
};

struct InPolygonResult {
  std::vector<bool> in;  // inside or on the boundary
  std::vector<bool> on;  // on the boundary
};

// The point-in-polygon test for every query point (xq[i], yq[i]). NaN query points are outside.
InPolygonResult inpolygon(std::span<const double> xq, std::span<const double> yq,
                          std::span<const double> xv, std::span<const double> yv);

}  // namespace calvian::num
