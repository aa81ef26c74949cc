/*
 * Finds the point on a triangulation's outer border that is closest to a query, along with
 * interpolation weights for it. The constructor gathers the triangle sides that have no neighbour
 * and puts them in an R-tree; a query fetches the nearest segment from the tree and projects the
 * point onto it. The tree stores positions in the edge list, so both must be filled in step.
 */
#include "calc/hull_border.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <utility>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BorderPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BorderSegment = bg::model::segment<BorderPoint>;
// A border edge: the triangle it bounds and the vertex of that triangle opposite it.
struct BorderEdge {
  int triangle;
  int opposite;
};
using IndexedSegment = std::pair<BorderSegment, std::size_t>;

}  // namespace

struct HullBorder::Index {
  std::vector<BorderEdge> edges;
  bgi::rtree<IndexedSegment, bgi::quadratic<16>> tree;
};

HullBorder::HullBorder(const num::Triangulation& triangulation)
    : tri_(triangulation), index_(std::make_unique<Index>()) {
  const auto x = tri_.x();
  const auto y = tri_.y();
  // The border edges in triangle order, found in chunks of triangles on all cores and joined in
  // chunk order.
  constexpr std::size_t kChunk = std::size_t(1) << 16;
  const std::size_t triangles = tri_.triangleCount();
  std::vector<std::vector<BorderEdge>> found((triangles + kChunk - 1) / kChunk);
  num::parallelChunks(triangles, kChunk, 0, [&](std::size_t begin, std::size_t end) {
    // Each chunk writes to its own vector, so the threads need no lock, and the joined order does
    // not depend on their timing. 150 000 triangles make 3 chunks.
    std::vector<BorderEdge>& edges = found[begin / kChunk];
    for (std::size_t t = begin; t < end; ++t)
      for (int k = 0; k < 3; ++k)
        if (tri_.neighbours(int(t))[k] < 0) edges.push_back({int(t), k});
  });
  std::vector<IndexedSegment> segments;
  for (const std::vector<BorderEdge>& edges : found)
    for (const BorderEdge& e : edges) {
      const auto& v = tri_.triangle(e.triangle);
      // Corners are numbered 0 to 2, and the edge consists of the two that follow the opposite
      // one: opposite = 2 gives corners 0 and 1.
      const int a = v[(e.opposite + 1) % 3], b = v[(e.opposite + 2) % 3];
      segments.emplace_back(BorderSegment({x[a], y[a]}, {x[b], y[b]}), index_->edges.size());
      index_->edges.push_back(e);
    }
  index_->tree = bgi::rtree<IndexedSegment, bgi::quadratic<16>>(segments);
}

// Defined here because unique_ptr needs the complete Index type to delete it.
HullBorder::~HullBorder() = default;

HullBorder::Foot HullBorder::nearest(double x, double y) const {
  std::vector<IndexedSegment> found;
  index_->tree.query(bgi::nearest(BorderPoint(x, y), 1), std::back_inserter(found));
  if (found.empty()) throw Error("a triangulation without triangles has no border");
  const BorderEdge& e = index_->edges[found.front().second];
  const auto& v = tri_.triangle(e.triangle);
  const int i = (e.opposite + 1) % 3, j = (e.opposite + 2) % 3;
  const double ax = tri_.x()[v[i]], ay = tri_.y()[v[i]];
  const double bx = tri_.x()[v[j]], by = tri_.y()[v[j]];
  const double ex = bx - ax, ey = by - ay;
  // The projection's position along the edge, held between its ends. For an edge from (0, 0) to
  // (4, 0) and the query (1, 3), s = 4 / 16 = 0.25, which gives weights 0.75 and 0.25 and the foot
  // (1, 0).
  const double s = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
  Foot foot;
  foot.triangle = e.triangle;
  foot.weights[i] = 1 - s;
  foot.weights[j] = s;
  // The ends are copied, since ax + 1 * ex may miss bx by a rounding error.
  foot.x = s == 0 ? ax : s == 1 ? bx : ax + s * ex;
  foot.y = s == 0 ? ay : s == 1 ? by : ay + s * ey;
  return foot;
}

}  // namespace calvian::calc
