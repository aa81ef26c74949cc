#include "calc/model_area.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/numeric/orientation.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using IndexedBox = std::pair<Box, std::size_t>;

// An edge of one of A's rings: 0 the hull, then the boundaries, then the holes.
struct Edge {
  double ax, ay, bx, by;
  std::size_t ring;
};

num::Polygon polygonOf(const Ring& ring) {
  return num::Polygon(ring.x, ring.y);
}

}  // namespace

struct ModelArea::Rings {
  std::vector<Edge> edges;
  bgi::rtree<IndexedBox, bgi::quadratic<16>> index;
  std::unique_ptr<num::Polygon> hull;
  std::vector<num::Polygon> boundaries, holes;
};

ModelArea::~ModelArea() = default;
ModelArea::ModelArea(ModelArea&&) noexcept = default;
ModelArea& ModelArea::operator=(ModelArea&&) noexcept = default;

ModelArea::ModelArea(std::span<const double> x, std::span<const double> y,
                     std::vector<Ring> boundaries, std::vector<Ring> holes)
    : rings_(std::make_unique<Rings>()) {
  const num::ConvexHull hull = num::convhull(x, y);
  if (hull.shape != num::HullShape::Polygon) return;
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k) {
    hull_.x.push_back(x[hull.ring[k]]);
    hull_.y.push_back(y[hull.ring[k]]);
  }
  rings_->hull = std::make_unique<num::Polygon>(polygonOf(hull_));
  for (const Ring& r : boundaries) rings_->boundaries.push_back(polygonOf(r));
  for (const Ring& r : holes) rings_->holes.push_back(polygonOf(r));

  std::vector<IndexedBox> boxes;
  std::size_t rings = 0;
  const auto addEdges = [&](const Ring& ring) {
    const std::size_t owner = rings++;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::size_t j = (i + 1) % ring.size();
      const Edge e{ring.x[i], ring.y[i], ring.x[j], ring.y[j], owner};
      boxes.emplace_back(Box(BoxPoint(std::min(e.ax, e.bx), std::min(e.ay, e.by)),
                             BoxPoint(std::max(e.ax, e.bx), std::max(e.ay, e.by))),
                         rings_->edges.size());
      rings_->edges.push_back(e);
    }
  };
  addEdges(hull_);
  for (const Ring& r : boundaries) addEdges(r);
  for (const Ring& r : holes) addEdges(r);
  rings_->index = bgi::rtree<IndexedBox, bgi::quadratic<16>>(boxes);
  computeBounds();
}

bool ModelArea::contains(double x, double y) const {
  if (empty_ || !rings_->hull->test(x, y).in) return false;
  const auto& boundaries = rings_->boundaries;
  if (!boundaries.empty() && std::none_of(boundaries.begin(), boundaries.end(),
                                          [&](const num::Polygon& p) { return p.test(x, y).in; }))
    return false;
  return std::none_of(rings_->holes.begin(), rings_->holes.end(),
                      [&](const num::Polygon& p) { return p.test(x, y).in; });
}

// The closure of A: hole edges belong to it, as they bound it. The point lies on an edge of
// ring `onRing` (numbered as the edges' rings), so that ring's own test is passed: a point
// computed on an edge may round to either side of it.
bool ModelArea::closureContains(double x, double y, std::size_t onRing) const {
  if (onRing != 0 && !rings_->hull->test(x, y).in) return false;
  const auto& boundaries = rings_->boundaries;
  const bool onBoundary = onRing >= 1 && onRing <= boundaries.size();
  if (!boundaries.empty() && !onBoundary &&
      std::none_of(boundaries.begin(), boundaries.end(),
                   [&](const num::Polygon& p) { return p.test(x, y).in; }))
    return false;
  const std::size_t firstHole = 1 + boundaries.size();
  for (std::size_t h = 0; h < rings_->holes.size(); ++h) {
    if (firstHole + h == onRing) continue;
    const num::PolygonTest t = rings_->holes[h].test(x, y);
    if (t.in && !t.on) return false;
  }
  return true;
}

std::vector<char> ModelArea::containsGrid(std::span<const double> x,
                                          std::span<const double> y) const {
  std::vector<char> in(x.size() * y.size(), 0);
  num::parallelFor(y.size(), [&](std::size_t i) {
    for (std::size_t j = 0; j < x.size(); ++j) in[i * x.size() + j] = contains(x[j], y[i]);
  });
  return in;
}

std::vector<ModelArea::Crossing> ModelArea::crossings(double ax, double ay, double bx,
                                                      double by) const {
  std::vector<Crossing> found;
  if (!rings_ || rings_->edges.empty()) return found;
  const double rx = bx - ax, ry = by - ay;
  const double rr = rx * rx + ry * ry;
  if (rr == 0) return found;
  const Box query(BoxPoint(std::min(ax, bx), std::min(ay, by)),
                  BoxPoint(std::max(ax, bx), std::max(ay, by)));
  for (auto it = rings_->index.qbegin(bgi::intersects(query)); it != rings_->index.qend(); ++it) {
    const Edge& e = rings_->edges[it->second];
    const double sx = e.bx - e.ax, sy = e.by - e.ay;
    const double qx = e.ax - ax, qy = e.ay - ay;
    const double denominator = rx * sy - ry * sx;
    // Which side of the segment each end of the edge lies on, and of the edge each end of the
    // segment, decided exactly: a segment through a vertex of A is split there wherever the
    // coordinates lie.
    const int ea = num::orientation(ax, ay, bx, by, e.ax, e.ay);
    const int eb = num::orientation(ax, ay, bx, by, e.bx, e.by);
    if (ea != 0 || eb != 0) {
      const int sa = num::orientation(e.ax, e.ay, e.bx, e.by, ax, ay);
      const int sb = num::orientation(e.ax, e.ay, e.bx, e.by, bx, by);
      if (!(sa * sb < 0) || ea * eb > 0 || denominator == 0) continue;
      const double t = (qx * sy - qy * sx) / denominator;
      if (!(t > 0 && t < 1)) continue;
      const double x = rx == 0 ? ax : sx == 0 ? e.ax : ax + t * rx;
      const double y = ry == 0 ? ay : sy == 0 ? e.ay : ay + t * ry;
      found.push_back({t, x, y});
    } else {
      // Running along the edge: its end points cut the segment.
      for (auto [x, y] : {std::pair{e.ax, e.ay}, std::pair{e.bx, e.by}}) {
        const double t = ((x - ax) * rx + (y - ay) * ry) / rr;
        if (t > 0 && t < 1) found.push_back({t, x, y});
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Crossing& a, const Crossing& b) { return a.t == b.t; }),
              found.end());
  return found;
}

// A's box is the box of the parts of the ring edges that lie on A's closure: A's border is made
// of such parts, and nothing of A reaches beyond its border.
void ModelArea::computeBounds() {
  empty_ = false;
  constexpr double inf = std::numeric_limits<double>::infinity();
  Bounds b{inf, -inf, inf, -inf};
  const auto extend = [&b](double x, double y) {
    b.xmin = std::min(b.xmin, x);
    b.xmax = std::max(b.xmax, x);
    b.ymin = std::min(b.ymin, y);
    b.ymax = std::max(b.ymax, y);
  };
  for (const Edge& e : rings_->edges) {
    std::vector<Crossing> cuts = crossings(e.ax, e.ay, e.bx, e.by);
    cuts.insert(cuts.begin(), {0.0, e.ax, e.ay});
    cuts.push_back({1.0, e.bx, e.by});
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double mid = 0.5 * (cuts[k].t + cuts[k + 1].t);
      if (!closureContains(e.ax + mid * (e.bx - e.ax), e.ay + mid * (e.by - e.ay), e.ring))
        continue;
      extend(cuts[k].x, cuts[k].y);
      extend(cuts[k + 1].x, cuts[k + 1].y);
    }
  }
  bounds_ = b;
  empty_ = !(b.xmax > b.xmin && b.ymax > b.ymin);
}

}  // namespace calvian::calc
