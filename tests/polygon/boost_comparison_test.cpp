// Areas of random boolean operations compared with an independent implementation.
// Its overlay works on the doubles themselves, without rescaling them to integers.
#define BOOST_GEOMETRY_NO_ROBUSTNESS
// Boost 1.74 still includes one of its own deprecated headers.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <random>

#include "polygon/polybool.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, true>;  // counter-clockwise, closed
using BMulti = bg::model::multi_polygon<BPolygon>;

// A star-shaped ring around (cx, cy): n vertices at increasing angles with random radii.
Contour starRing(std::mt19937_64& rng, double cx, double cy, double rmin, double rmax,
                 std::size_t n) {
  std::uniform_real_distribution<double> radius(rmin, rmax), jitter(0.0, 1.0);
  Contour c;
  const double step = 2 * M_PI / static_cast<double>(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double angle = step * (static_cast<double>(k) + 0.8 * jitter(rng));
    const double r = radius(rng);
    appendVertex(c, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

BPolygon toBoost(const Contour& polygon) {
  BPolygon out;
  std::size_t ringIndex = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    if (std::isnan(polygon.x[i])) {
      out.inners().emplace_back();
      ++ringIndex;
      continue;
    }
    BPoint p(polygon.x[i], polygon.y[i]);
    if (ringIndex == 0) {
      out.outer().push_back(p);
    } else {
      out.inners().back().push_back(p);
    }
  }
  bg::correct(out);
  return out;
}

BMulti toBoost(const PolygonSet& set) {
  BMulti m;
  for (const Contour& p : set) m.push_back(toBoost(p));
  return m;
}

double boostArea(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2) {
  const BMulti a = toBoost(p1), b = toBoost(p2);
  BMulti out;
  switch (op) {
    case BooleanOp::Intersection:
      bg::intersection(a, b, out);
      break;
    case BooleanOp::Union:
      bg::union_(a, b, out);
      break;
    case BooleanOp::Subtraction:
      bg::difference(a, b, out);
      break;
    case BooleanOp::ExclusiveOr: {
      // Its own exclusive-or loses pieces where the two differences touch; the areas of the union
      // and the intersection give the same measure.
      BMulti common;
      bg::union_(a, b, out);
      bg::intersection(a, b, common);
      for (const BPolygon& p : common) {
        BPolygon reversedRings = p;
        bg::reverse(reversedRings);
        out.push_back(reversedRings);
      }
      break;
    }
  }
  // Measured like our own result, relative to a vertex of every ring.
  double area = 0;
  for (const BPolygon& polygon : out) {
    auto ringArea = [](const auto& ring) {
      std::vector<double> x, y;
      for (const BPoint& p : ring) {
        x.push_back(p.x());
        y.push_back(p.y());
      }
      return test::signedRingArea(x, y, 0, x.size());  // outer rings positive, holes negative
    };
    area += ringArea(polygon.outer());
    for (const auto& inner : polygon.inners()) area += ringArea(inner);
  }
  return area;
}

const char* nameOf(BooleanOp op) {
  switch (op) {
    case BooleanOp::Intersection:
      return "intersection";
    case BooleanOp::Union:
      return "union";
    case BooleanOp::Subtraction:
      return "difference";
    case BooleanOp::ExclusiveOr:
      return "xor";
  }
  return "";
}

void compareAllOperations(const PolygonSet& p1, const PolygonSet& p2, const std::string& label) {
  const double scale = test::setArea(p1) + test::setArea(p2);
  for (BooleanOp op : {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                       BooleanOp::ExclusiveOr}) {
    SCOPED_TRACE(label + " " + nameOf(op));
    const double expected = boostArea(op, p1, p2);
    PolygonSet result;
    ASSERT_NO_THROW(result = booleanOperation(op, p1, p2));
    const double actual = test::setArea(result);
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(expected, 1e-3 * scale));
  }
}

TEST(BoostComparison, RandomStarPolygonPairsHaveTheSameAreas) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> offset(-0.6, 0.6);
  std::uniform_int_distribution<std::size_t> vertices(3, 60);
  for (int trial = 0; trial < 100; ++trial) {
    const PolygonSet p1{starRing(rng, 0, 0, 0.4, 1.0, vertices(rng))};
    const std::size_t count = vertices(rng);
    const double dy = offset(rng), dx = offset(rng);
    const PolygonSet p2{starRing(rng, dx, dy, 0.4, 1.0, count)};
    compareAllOperations(p1, p2, "trial " + std::to_string(trial));
  }
}

TEST(BoostComparison, LargeJaggedPairsHaveTheSameAreas) {
  std::mt19937_64 rng(99);
  for (int trial = 0; trial < 5; ++trial) {
    const PolygonSet p1{starRing(rng, 0, 0, 0.4, 1.0, 400)};
    const PolygonSet p2{starRing(rng, 0.3, -0.2, 0.4, 1.0, 300)};
    compareAllOperations(p1, p2, "trial " + std::to_string(trial));
  }
}

// A polygon with a convex hole; two such holes never enclose an island between them.
Contour holedPolygon(std::mt19937_64& rng, double cx, double cy) {
  std::uniform_real_distribution<double> holeRadius(0.1, 0.5);
  std::uniform_int_distribution<std::size_t> vertices(8, 25);
  const double r = holeRadius(rng);
  Contour p = starRing(rng, cx, cy, 0.8, 1.0, vertices(rng));
  const Contour hole = reversed(starRing(rng, cx, cy, r, r, vertices(rng)));
  appendVertex(p, test::kNaN, test::kNaN);
  appendRange(p, hole, 0, hole.size());
  return p;
}

TEST(BoostComparison, RandomPolygonsWithHolesHaveTheSameAreas) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> offset(-0.8, 0.8);
  for (int trial = 0; trial < 60; ++trial) {
    PolygonSet p1{holedPolygon(rng, 0, 0)};
    const double dy = offset(rng), dx = offset(rng);
    PolygonSet p2{holedPolygon(rng, dx, dy)};
    if (trial % 2 == 1) {  // sets of two polygons each
      p1.push_back(holedPolygon(rng, 3, 0));
      const double dy2 = offset(rng), dx2 = offset(rng);
      p2.push_back(holedPolygon(rng, 3 + dx2, dy2));
    }
    compareAllOperations(p1, p2, "trial " + std::to_string(trial));
  }
}

TEST(BoostComparison, ScatteredPolygonsWithHolesHaveTheSameAreas) {
  // Two sets of 80 polygons each, most standing alone and some overlapping, once near the origin
  // and once at survey coordinates.
  for (std::uint64_t seed : {21, 22, 23}) {
    test::Scatter scatter(seed);
    PolygonSet p1 = scatter.polygons(80, 30, 0.0), p2 = scatter.polygons(80, 30, 0.625);
    compareAllOperations(p1, p2, "seed " + std::to_string(seed));
    for (PolygonSet* set : {&p1, &p2}) {
      for (Contour& p : *set) p = test::shiftedBy(p, 512345.67, 4612345.89);
    }
    compareAllOperations(p1, p2, "survey, seed " + std::to_string(seed));
  }
}

TEST(BoostComparison, LatticesOfHoledSquaresHaveTheSameAreas) {
  // Turned squares over a lattice at survey coordinates, and squares over the crossings of the
  // gaps of another near the origin, whose union encloses the gaps left between them.
  test::SquareLattice a, b, c, d;
  a.x0 = 512345.67;
  a.y0 = 4612345.89;
  a.nx = a.ny = b.nx = b.ny = 6;
  b.x0 = a.x0 + 4.5;
  b.y0 = a.y0 + 3;
  b.angle = 0.17;
  b.jitter = 0.02;
  b.wobble = 0.3;
  b.seed = 2;
  compareAllOperations(test::holedSquares(a), test::holedSquares(b), "survey, turned");
  c.nx = c.ny = 6;
  d.x0 = d.y0 = 5;
  d.nx = d.ny = 5;
  d.wobble = 0.2;
  d.seed = 3;
  compareAllOperations(test::holedSquares(c), test::holedSquares(d), "origin, pockets");
}

TEST(BoostComparison, RandomPairsAtSurveyCoordinatesHaveTheSameAreas) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> offset(-30, 30);
  std::uniform_int_distribution<std::size_t> vertices(4, 40);
  const double e = 512345.67, n = 4612345.89;
  for (int trial = 0; trial < 40; ++trial) {
    const PolygonSet p1{starRing(rng, e, n, 20, 50, vertices(rng))};
    const std::size_t count = vertices(rng);
    const double dy = offset(rng), dx = offset(rng);
    const PolygonSet p2{starRing(rng, e + dx, n + dy, 20, 50, count)};
    compareAllOperations(p1, p2, "trial " + std::to_string(trial));
  }
}

}  // namespace
}  // namespace calvian::polygon
