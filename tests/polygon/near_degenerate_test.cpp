// Boolean operations on pairs that are degenerate to within a hair: needles whose tips stop a
// hair short of an edge or reach a hair past it, rings rebuilt from rounded vertices of a hole,
// rings against themselves cut at rounded points, slivers, T-junctions and nearly parallel bars,
// at survey coordinates and at the origin. Every area is checked against an exact computation
// and every ring of every result must be valid, however near two crossings lie.
#include "near_degenerate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exact_reference.h"
#include "polygon/contour_operations.h"
#include "polygon/polybool.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

constexpr BooleanOp kOps[] = {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                              BooleanOp::ExclusiveOr};

const char* nameOf(BooleanOp op) {
  return test::operationName(op);
}

std::string faultOf(BooleanOp op, const PolygonSet& a, const PolygonSet& b) {
  return test::resultFault(op, a, b);
}

// A ring around (cx, cy) from offsets.
Contour around(double cx, double cy, std::initializer_list<std::pair<double, double>> offsets) {
  Contour c;
  for (const auto& [dx, dy] : offsets) appendVertex(c, cx + dx, cy + dy);
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// A six-vertex parcel and a thin triangle whose tip lies `depth` inside the parcel's edge from
// vertex 1 to vertex 2 (outside for a negative depth), its long edges `half` degrees off the
// edge's normal.
std::pair<Contour, Contour> needleAt(double cx, double cy, double depth, double half) {
  const Contour p = around(
      cx, cy,
      {{-41.3, -37.9}, {12.7, -44.2}, {47.1, -8.3}, {39.6, 35.2}, {-6.8, 47.5}, {-45.2, 11.9}});
  const double ax = p.x[1], ay = p.y[1], ex = p.x[2], ey = p.y[2];
  const double len = std::hypot(ex - ax, ey - ay);
  const double tx = (ex - ax) / len, ty = (ey - ay) / len, nx = ty, ny = -tx;
  const double t = 0.37, h = half * M_PI / 180, reach = 38.0, spread = reach * std::tan(h);
  const double px = ax + t * (ex - ax) - depth * nx, py = ay + t * (ey - ay) - depth * ny;
  Contour q;
  appendVertex(q, px, py);
  appendVertex(q, px + reach * nx + spread * tx, py + reach * ny + spread * ty);
  appendVertex(q, px + reach * nx - spread * tx, py + reach * ny - spread * ty);
  appendVertex(q, px, py);
  return {p, q};
}

TEST(NearDegenerate, NeedleTipAHairInsideAParcelEdge) {
  // At survey coordinates the tip lies 1e-8 m inside, the long edges 0.07 degrees off.
  const auto [p, q] = needleAt(431300.0, 4472200.0, 1e-8, 0.07);
  for (BooleanOp op : kOps) {
    SCOPED_TRACE(nameOf(op));
    EXPECT_EQ(faultOf(op, {p}, {q}), "");
  }
  PolygonSet meet;
  ASSERT_NO_THROW(meet = booleanOperation(BooleanOp::Intersection, {p}, {q}));
  EXPECT_LT(test::setArea(meet), 1e-12);
}

TEST(NearDegenerate, NeedleSweepsAtSurveyCoordinatesAndAtTheOrigin) {
  struct Sweep {
    const char* where;
    double cx, cy, dlo, dhi, alo, ahi;
  } sweeps[] = {{"survey", 431300.0, 4472200.0, 4e-9, 1e-7, 0.1, 10},
                {"origin", 0.0, 0.0, 1e-10, 1e-9, 0.1, 5}};
  std::vector<std::string> faults;
  for (const Sweep& s : sweeps) {
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const double depth = s.dlo * std::pow(s.dhi / s.dlo, i / 4.0);
        const double half = s.alo * std::pow(s.ahi / s.alo, j / 4.0);
        for (double sign : {1.0, -1.0}) {
          const auto [p, q] = needleAt(s.cx, s.cy, sign * depth, half);
          for (BooleanOp op : kOps) {
            const std::string f = faultOf(op, {p}, {q});
            if (!f.empty()) {
              faults.push_back(std::string(s.where) + " depth " + std::to_string(sign * depth) +
                               " half-angle " + std::to_string(half) + " " + nameOf(op) + ": " + f);
            }
          }
        }
      }
    }
  }
  for (std::size_t k = 0; k < faults.size() && k < 20; ++k) ADD_FAILURE() << faults[k];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

TEST(NearDegenerate, TriangleOfRoundedHoleVerticesInTheHole) {
  // A parcel on a site grid with a six-vertex hole; the triangle of three consecutive hole
  // vertices as a file written with 9 decimals holds them (it lies in the hole to within 5e-10 m).
  test::NearDegenerate make(282, 1003.1875, 4998.8125);
  const test::DegenerateCase c = make.roundedHole();
  for (BooleanOp op : kOps) {
    SCOPED_TRACE(nameOf(op));
    EXPECT_EQ(faultOf(op, c.a, c.b), "");
  }
  EXPECT_LT(test::setArea(booleanOperation(BooleanOp::Intersection, c.a, c.b)), 1e-6);

  // At the origin, where the triangle and the hole leave a gap between them far below the
  // rounding of the areas when the holes are united (a case of the long run).
  test::NearDegenerate atOrigin(2528 * 0x9E3779B97F4A7C15ULL, 0, 0);
  atOrigin.make(0);
  atOrigin.make(1);
  const test::DegenerateCase g = atOrigin.make(2);
  for (BooleanOp op : kOps) {
    SCOPED_TRACE(std::string("origin, ") + nameOf(op));
    EXPECT_EQ(faultOf(op, g.a, g.b), "");
  }
}

TEST(NearDegenerate, ContourPairsAHairApart) {
  // A drawn polygon with one vertex 9.7e-11 m outside an edge of a hull.
  const double cx = 2667980.0, cy = 6480150.0;
  const Contour hull = around(cx, cy,
                              {{-60.5, -48.25},
                               {55.75, -52.5},
                               {71.25, 8.5},
                               {40.5, 58.75},
                               {-38.25, 61.5},
                               {-70.75, 4.25}});
  const double ax = hull.x[1], ay = hull.y[1], ex = hull.x[2], ey = hull.y[2];
  const double len = std::hypot(ex - ax, ey - ay), nx = (ey - ay) / len, ny = -(ex - ax) / len;
  Contour drawn;
  appendVertex(drawn, ax + 0.4 * (ex - ax) + 9.7e-11 * nx, ay + 0.4 * (ey - ay) + 9.7e-11 * ny);
  appendVertex(drawn, cx + 10.5, cy + 40.25);
  appendVertex(drawn, cx - 30.75, cy + 5.5);
  appendVertex(drawn, cx + 5.25, cy - 35.75);
  appendVertex(drawn, drawn.x[0], drawn.y[0]);
  const double exact = test::exactArea(BooleanOp::Intersection, {hull}, {drawn});
  ContourList meet;
  ASSERT_NO_THROW(meet = spint(hull, drawn));
  EXPECT_NEAR(test::setArea(meet), exact, 1e-9 * exact);
  for (BooleanOp op : kOps) {
    SCOPED_TRACE(nameOf(op));
    EXPECT_EQ(faultOf(op, {hull}, {drawn}), "");
  }

  // A ring against itself with every edge cut at points rounded to 9 decimals.
  std::vector<std::string> faults;
  for (int seed = 1; seed <= 40; ++seed) {
    for (auto [bx, by] : {std::pair{2667980.0, 6480150.0}, std::pair{0.0, 0.0}}) {
      test::NearDegenerate make(static_cast<std::uint64_t>(seed) * 104729, bx, by);
      const test::DegenerateCase c = make.cutEdges();
      try {
        const double self = test::setArea(c.a);
        EXPECT_NEAR(test::setArea(spint(c.a.front(), c.b.front())),
                    test::exactArea(BooleanOp::Intersection, c.a, c.b), 1e-9 * self);
        EXPECT_NEAR(test::setArea(spuni(c.a.front(), c.b.front())),
                    test::exactArea(BooleanOp::Union, c.a, c.b), 1e-9 * self);
        EXPECT_NEAR(test::setArea(spsub(c.a.front(), c.b.front())),
                    test::exactArea(BooleanOp::Subtraction, c.a, c.b), 1e-9 * self);
      } catch (const std::exception& e) {
        faults.push_back("seed " + std::to_string(seed) + ": " + e.what());
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// The seeded slice of the generator of near-degenerate pairs (the long run is the benchmark
// program polygon_degenerate_run).
TEST(NearDegenerate, SeededPairsGiveTheExactAreaAndValidRings) {
  std::vector<std::string> faults;
  std::map<std::string, int> byKind;
  int count = 0;
  for (auto [bx, by] : {std::pair{431287.61, 4472183.27}, std::pair{0.0, 0.0}}) {
    const std::string where = bx == 0 ? "origin" : "survey";
    for (int seed = 1; seed <= 12; ++seed) {
      test::NearDegenerate make(static_cast<std::uint64_t>(seed) * 7919 + 17, bx, by);
      for (int kind = 0; kind < test::NearDegenerate::kindCount(); ++kind) {
        const test::DegenerateCase c = make.make(kind);
        for (BooleanOp op : kOps) {
          ++count;
          const std::string f = faultOf(op, c.a, c.b);
          if (f.empty()) continue;
          faults.push_back(where + ", " + c.name + ", seed " + std::to_string(seed) + ", " +
                           nameOf(op) + ": " + f);
          ++byKind[where + ", " + c.name];
        }
      }
    }
  }
  for (const auto& [kind, n] : byKind) ADD_FAILURE() << kind << ": " << n << " faults";
  for (std::size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
  EXPECT_EQ(faults.size(), 0u) << "of " << count << " operations";
}

}  // namespace
}  // namespace calvian::polygon
