/*
 * Intersects sets of polygons with Boost.Geometry and converts between its closed rings and the
 * open rings used elsewhere. Shapes go in through boostPolygon, which closes and orients them, and
 * results come back through shapesOf, which drops the closing vertex. The ring area and the check
 * for a simple polygon work on open rings directly.
 */
#include "calc/polygon_overlay.h"

#include <boost/geometry.hpp>
#include <cmath>

#include "platform/numeric/simple_ring.h"

namespace calvian::calc {

namespace bg = boost::geometry;

namespace {

using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point, false, true>;  // counter-clockwise, closed
using MultiPolygon = bg::model::multi_polygon<Polygon>;

template <typename BoostRing>
void fillRing(BoostRing& target, const Ring& ring) {
  for (std::size_t i = 0; i < ring.size(); ++i) target.push_back(Point(ring.x[i], ring.y[i]));
  if (ring.size() > 0) target.push_back(Point(ring.x[0], ring.y[0]));
}

template <typename BoostRing>
Ring ringOf(const BoostRing& source) {
  Ring ring;
  for (const Point& p : source) {
    ring.x.push_back(p.x());
    ring.y.push_back(p.y());
  }
  if (ring.size() > 1 && ring.x.front() == ring.x.back() && ring.y.front() == ring.y.back()) {
    ring.x.pop_back();
    ring.y.pop_back();
  }
  return ring;
}

Polygon boostPolygon(const Shape& shape) {
  Polygon p;
  fillRing(p.outer(), shape.outer);
  for (const Ring& hole : shape.holes) {
    p.inners().emplace_back();
    fillRing(p.inners().back(), hole);
  }
  // Reverses an outer ring that runs clockwise or a hole that runs counter-clockwise, since the
  // overlay relies on the winding declared in the Polygon type.
  bg::correct(p);
  return p;
}

MultiPolygon boostShapes(const std::vector<Shape>& shapes) {
  MultiPolygon m;
  for (const Shape& s : shapes) m.push_back(boostPolygon(s));
  return m;
}

std::vector<Shape> shapesOf(const MultiPolygon& m) {
  std::vector<Shape> shapes;
  for (const Polygon& p : m) {
    // The negated test drops zero-area pieces, and a NaN area with them.
    if (!(bg::area(p) > 0)) continue;
    Shape s{ringOf(p.outer()), {}};
    for (const auto& inner : p.inners()) s.holes.push_back(ringOf(inner));
    shapes.push_back(std::move(s));
  }
  return shapes;
}

}  // namespace

double signedArea(const Ring& ring) {
  const std::size_t n = ring.size();
  if (n < 3) return 0;
  // Shoelace about the first vertex, which keeps the sum small for survey coordinates.
  double twice = 0;
  // Sums a fan of triangles from vertex 0. For (0,0), (4,0), (0,3) the single term is 4 * 3 - 0 *
  // 0 = 12, so the area is 6; the reverse order gives -6.
  for (std::size_t i = 1; i + 1 < n; ++i)
    twice += (ring.x[i] - ring.x[0]) * (ring.y[i + 1] - ring.y[0]) -
             (ring.x[i + 1] - ring.x[0]) * (ring.y[i] - ring.y[0]);
  return 0.5 * twice;
}

std::optional<Shape> simplePolygon(const Ring& ring) {
  // The drawing takes a region by the same rule when it is picked.
  if (num::simpleRingFault(ring.x, ring.y) != num::RingFault::None) return std::nullopt;
  // The fault check above sees the ring as given; repeats are removed only for the polygon that is
  // returned.
  Polygon p;
  fillRing(p.outer(), withoutRepeatedVertices(ring));
  bg::correct(p);
  return Shape{ringOf(p.outer()), {}};
}

std::vector<Shape> intersection(const std::vector<Shape>& a, const std::vector<Shape>& b) {
  MultiPolygon out;
  bg::intersection(boostShapes(a), boostShapes(b), out);
  return shapesOf(out);
}

}  // namespace calvian::calc
