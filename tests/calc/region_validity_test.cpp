// The one rule by which a region is taken, at the pick in the drawing and in the calculation:
// cases drawn by hand, the swept rule against the plain test of every pair of edges, and the
// rule against Boost's own validity test, which the calculation used before, on rings of a small
// grid where corners and edges meet in every degenerate way.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/integration_region.h"
#include "calc/polygon_overlay.h"
#include "platform/numeric/orientation.h"
#include "platform/numeric/simple_ring.h"

namespace calvian {
namespace {

using num::RingFault;

constexpr double X0 = 463817.36, Y0 = 4281562.71;

std::string name(RingFault f) {
  switch (f) {
    case RingFault::None:
      return "simple";
    case RingFault::NotFinite:
      return "not finite";
    case RingFault::TooFewCorners:
      return "too few corners";
    case RingFault::NoArea:
      return "no area";
    case RingFault::Crossing:
      return "crossing";
  }
  return "?";
}

// The plain test: every pair of edges of the cleaned ring, no sweep.
RingFault plainFault(std::vector<double> x, std::vector<double> y) {
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return RingFault::NotFinite;
  std::vector<std::array<double, 2>> r;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (r.empty() || r.back()[0] != x[i] || r.back()[1] != y[i]) r.push_back({x[i], y[i]});
  while (r.size() > 1 && r.back() == r.front()) r.pop_back();
  const std::size_t n = r.size();
  if (n < 3) return RingFault::TooFewCorners;
  bool straight = true;
  for (std::size_t i = 2; i < n; ++i)
    straight =
        straight && num::orientation(r[0][0], r[0][1], r[1][0], r[1][1], r[i][0], r[i][1]) == 0;
  if (straight) return RingFault::NoArea;
  auto orient = [&](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c) {
    return num::orientation(a[0], a[1], b[0], b[1], c[0], c[1]);
  };
  auto on = [](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c) {
    return std::min(a[0], b[0]) <= c[0] && c[0] <= std::max(a[0], b[0]) &&
           std::min(a[1], b[1]) <= c[1] && c[1] <= std::max(a[1], b[1]);
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const auto a = r[i], b = r[(i + 1) % n], c = r[j], d = r[(j + 1) % n];
      const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
      if (adjacent) {
        // The shared corner and the two far ends: overlapping when collinear on one side.
        const auto v = j == i + 1 ? b : a, p = j == i + 1 ? a : b, q = j == i + 1 ? d : c;
        if (orient(v, p, q) == 0 &&
            ((p[0] - v[0]) * (q[0] - v[0]) > 0 || (p[0] == v[0] && q[0] == v[0])) &&
            ((p[1] - v[1]) * (q[1] - v[1]) > 0 || (p[1] == v[1] && q[1] == v[1])))
          return RingFault::Crossing;
        continue;
      }
      const int d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a),
                d4 = orient(c, d, b);
      if ((d1 * d2 < 0 && d3 * d4 < 0) || (d1 == 0 && on(a, b, c)) || (d2 == 0 && on(a, b, d)) ||
          (d3 == 0 && on(c, d, a)) || (d4 == 0 && on(c, d, b)))
        return RingFault::Crossing;
    }
  return RingFault::None;
}

// What the calculation asked of a border before it shared the rule: Boost's validity and a
// positive area.
bool boostAccepts(const std::vector<double>& x, const std::vector<double>& y) {
  namespace bg = boost::geometry;
  using Point = bg::model::d2::point_xy<double>;
  calc::Ring clean = calc::withoutRepeatedVertices({x, y});
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  if (clean.size() < 3) return false;
  bg::model::polygon<Point, false, true> p;
  for (std::size_t i = 0; i < clean.size(); ++i) p.outer().push_back(Point(clean.x[i], clean.y[i]));
  p.outer().push_back(Point(clean.x[0], clean.y[0]));
  bg::correct(p);
  return bg::area(p) > 0 && bg::is_valid(p);
}

struct Case {
  const char* what;
  std::vector<double> x, y;  // offsets from the survey origin
  RingFault fault;
};

TEST(RegionValidityTest, HandDrawnRings) {
  const double nan = std::nan("");
  const Case cases[] = {
      {"quadrilateral closed on its first corner",
       {0, 41.3, 38.9, 2.2, 0},
       {0, 1.1, 33.6, 30.4, 0},
       RingFault::None},
      {"the same left open", {0, 41.3, 38.9, 2.2}, {0, 1.1, 33.6, 30.4}, RingFault::None},
      {"clockwise, a corner pressed twice",
       {0, 2.2, 2.2, 38.9, 41.3},
       {0, 30.4, 30.4, 33.6, 1.1},
       RingFault::None},
      {"a corner on a straight edge", {0, 20, 40, 40, 0}, {0, 0, 0, 30, 30}, RingFault::None},
      {"the right press beside the last corner: last edge crosses the first",
       {0, 41.3, 38.9, 2.2, 44.0, 0},
       {0, 1.1, 33.6, 30.4, 29.7, 0},
       RingFault::Crossing},
      {"bow tie", {0, 30, 0, 30}, {0, 20, 20, 0}, RingFault::Crossing},
      {"a spike running back along its edge",
       {0, 30, 30, 30, 0},
       {0, 0, 35, 20, 20},
       RingFault::Crossing},
      {"the closing edge runs back along the first",
       {0, 30, 20, 10},
       {0, 0, 10, 0},
       RingFault::Crossing},
      {"two loops touching at a corner",
       {0, 10, 10, 20, 20, 10, 10, 0},
       {0, 0, 10, 10, 20, 20, 10, 10},
       RingFault::Crossing},
      {"a corner on a far edge",
       {0, 30, 30, 15, 15, 0},
       {0, 0, 20, 0, 25, 20},
       RingFault::Crossing},
      {"one corner", {3.3}, {4.4}, RingFault::TooFewCorners},
      {"one corner closed", {3.3, 3.3}, {4.4, 4.4}, RingFault::TooFewCorners},
      {"there and back", {0, 12.5, 0}, {0, 7.1, 0}, RingFault::TooFewCorners},
      {"three corners in a line", {0, 10, 25}, {0, 4, 10}, RingFault::NoArea},
      {"a corner off the survey's numbers", {0, 10, nan}, {0, 0, 5}, RingFault::NotFinite},
      {"unequal lists", {0, 10, 10}, {0, 0}, RingFault::TooFewCorners},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x = c.x, y = c.y;
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    EXPECT_EQ(name(num::simpleRingFault(x, y)), name(c.fault));
    if (x.size() != y.size()) continue;
    EXPECT_EQ(name(plainFault(x, y)), name(c.fault));
    // The calculation takes exactly the rings the rule takes.
    EXPECT_EQ(calc::simplePolygon({x, y}).has_value(), c.fault == RingFault::None);
  }
}

// Rings of 3 to 9 corners on a 5 x 5 grid at survey coordinates: repeated corners, corners on
// edges, collinear runs and crossings of every kind. The sweep must agree with the plain test
// on every one, and the calculation's former rule with both.
TEST(RegionValidityTest, GridRingsAgreeWithThePlainTestAndBoost) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> grid(0, 4), corners(3, 9);
  std::size_t simple = 0, disagreements = 0;
  for (int round = 0; round < 20000; ++round) {
    const int n = corners(random);
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      x.push_back(X0 + 7.3 * grid(random));
      y.push_back(Y0 + 5.9 * grid(random));
    }
    const RingFault fast = num::simpleRingFault(x, y);
    ASSERT_EQ(name(fast), name(plainFault(x, y))) << "ring " << round;
    simple += fast == RingFault::None;
    if ((fast == RingFault::None) != boostAccepts(x, y)) ++disagreements;
    ASSERT_EQ(calc::simplePolygon({x, y}).has_value(), fast == RingFault::None);
  }
  EXPECT_GT(simple, 1000u) << "the generator hardly makes simple rings";
  // Boost's own test is not exact: at survey coordinates the grid's collinear corners, moved a
  // little by rounding, touch for it and not for the exact rule, or the other way round.
  EXPECT_LT(disagreements, simple / 10);
}

// Larger rings: star-shaped ones are simple; one corner pulled far out beyond the opposite side
// makes a crossing.
TEST(RegionValidityTest, LargeStarRingsAndOneCornerPulledAcross) {
  std::mt19937 random(7741);
  std::uniform_real_distribution<double> radius(20, 60), jitter(-0.4, 0.4);
  for (int round = 0; round < 40; ++round) {
    const int n = 50 + 37 * round;
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * (i + 0.5 + jitter(random)) / n, r = radius(random);
      x.push_back(X0 + r * std::cos(a));
      y.push_back(Y0 + r * std::sin(a));
    }
    EXPECT_EQ(name(num::simpleRingFault(x, y)), "simple") << n;
    const std::size_t k = static_cast<std::size_t>(round) % x.size();
    x[k] = X0 - 4 * (x[k] - X0);
    y[k] = Y0 - 4 * (y[k] - Y0);
    EXPECT_EQ(name(num::simpleRingFault(x, y)), "crossing") << n;
    if (n < 400) {
      EXPECT_EQ(name(plainFault(x, y)), "crossing") << n;
    }
  }
}

}  // namespace
}  // namespace calvian
