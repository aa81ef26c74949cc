#include "platform/numeric/convhull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/numeric/orientation.h"
#include "platform/numeric/polyarea.h"
#include "platform/numeric/triangulation.h"
#include "platform/value/error.h"

namespace calvian::num {
namespace {

TEST(Convhull, SquareWithInnerEdgeAndDuplicatePointsGivesItsCornersCounterClockwise) {
  // Corners 0..3, repeated corners 4 and 5, points on edges 6 and 7, inside 8.
  const std::vector<double> x = {1, 1, 0, 0, 0, 1, 0.5, 0, 0.4};
  const std::vector<double> y = {0, 1, 1, 0, 0, 1, 0, 0.5, 0.6};
  const ConvexHull hull = convhull(x, y);
  EXPECT_EQ(hull.shape, HullShape::Polygon);
  // From the leftmost lowest corner (3, not its duplicate 4), counter-clockwise, closed.
  EXPECT_EQ(hull.ring, (std::vector<int>{3, 0, 1, 2, 3}));
  const Triangulation tri(x, y);
  EXPECT_EQ(tri.convexHull().ring, hull.ring);
}

TEST(Convhull, DegenerateSetsGiveAClearShape) {
  struct Case {
    std::vector<double> x, y;
    HullShape shape;
    std::vector<int> ring;
  };
  const std::vector<Case> cases = {
      {{}, {}, HullShape::Empty, {}},
      {{2}, {3}, HullShape::Point, {0, 0}},
      {{2, 2, 2}, {3, 3, 3}, HullShape::Point, {0, 0}},
      {{5, 1}, {5, 1}, HullShape::Segment, {1, 0, 1}},
      {{1, 3, 2, 0, 3}, {1, 3, 2, 0, 3}, HullShape::Segment, {3, 1, 3}},
      {{0, 0, 0}, {2, 1, 0}, HullShape::Segment, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    const ConvexHull hull = convhull(c.x, c.y);
    EXPECT_EQ(hull.shape, c.shape);
    EXPECT_EQ(hull.ring, c.ring);
  }
}

// A survey's points, repeated ones among them, give the same hull whether they come in position
// order (as merged points come) or in the order they were measured.
TEST(Convhull, PointsInPositionOrderGiveTheHullOfTheSamePointsInAnyOrder) {
  std::mt19937 random(67);
  std::uniform_real_distribution<double> east(431000, 431800), north(4471000, 4471500);
  std::vector<double> x, y;
  for (int i = 0; i < 5000; ++i) {
    const double e = east(random), n = north(random);
    if (std::hypot(e - 431400, (n - 4471250) * 1.6) > 400) continue;  // an oval site
    x.push_back(e), y.push_back(n);
    if (i % 7 == 0) x.push_back(e), y.push_back(n);  // measured twice
  }
  std::vector<int> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return std::tie(x[a], y[a], a) < std::tie(x[b], y[b], b); });
  std::vector<double> sortedX, sortedY;
  for (int i : order) sortedX.push_back(x[i]), sortedY.push_back(y[i]);
  const ConvexHull measured = convhull(x, y), sorted = convhull(sortedX, sortedY);
  ASSERT_EQ(measured.shape, HullShape::Polygon);
  ASSERT_EQ(sorted.ring.size(), measured.ring.size());
  for (std::size_t k = 0; k < sorted.ring.size(); ++k)
    EXPECT_EQ(order[std::size_t(sorted.ring[k])], measured.ring[k]) << k;
}

TEST(Convhull, RefusesNonFinitePoints) {
  const std::vector<double> x = {0, 1, INFINITY}, y = {0, 1, 0};
  EXPECT_THROW(convhull(x, y), Error);
}

// The hull as it was found before points were left out ahead of the sort: all points sorted by
// position, one per position (the lowest index), Andrew's monotone chain popping collinear points.
ConvexHull referenceHull(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size()) throw Error("convhull: x and y have different lengths");
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
      throw Error("convhull: point " + std::to_string(i + 1) + " is not finite");
  }
  std::vector<int> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return std::tie(x[a], y[a], a) < std::tie(x[b], y[b], b); });
  order.erase(std::unique(order.begin(), order.end(),
                          [&](int a, int b) { return x[a] == x[b] && y[a] == y[b]; }),
              order.end());
  ConvexHull hull;
  if (order.empty()) return hull;
  if (order.size() == 1) {
    hull.shape = HullShape::Point;
    hull.ring = {order[0], order[0]};
    return hull;
  }
  auto turn = [&](int a, int b, int c) { return orientation(x[a], y[a], x[b], y[b], x[c], y[c]); };
  std::vector<int> chain;
  for (int p : order) {
    while (chain.size() >= 2 && turn(chain[chain.size() - 2], chain.back(), p) <= 0)
      chain.pop_back();
    chain.push_back(p);
  }
  const std::size_t lowerSize = chain.size();
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
    while (chain.size() > lowerSize && turn(chain[chain.size() - 2], chain.back(), *it) <= 0)
      chain.pop_back();
    chain.push_back(*it);
  }
  if (chain.size() <= 3) {
    hull.shape = HullShape::Segment;
    hull.ring = {order.front(), order.back(), order.front()};
    return hull;
  }
  hull.shape = HullShape::Polygon;
  hull.ring = chain;
  return hull;
}

struct PointSet {
  std::string name;
  std::vector<double> x, y;
  void add(double px, double py) { x.push_back(px), y.push_back(py); }
};

// Puts the points in an order of their own, as a survey measures them.
void shuffle(PointSet& p, unsigned seed) {
  std::vector<std::size_t> order(p.x.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  PointSet shuffled{p.name, {}, {}};
  for (std::size_t i : order) shuffled.add(p.x[i], p.y[i]);
  p = shuffled;
}

// Adds `count` more copies of points picked at random, among them points on the hull.
void repeatSome(PointSet& p, std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  const std::size_t n = p.x.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    p.add(p.x[i], p.y[i]);
  }
}

// Repeats the corners of the hull (by the reference), each a few times, at random places.
void repeatCorners(PointSet& p, unsigned seed) {
  const ConvexHull hull = referenceHull(p.x, p.y);
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k) {
    for (int copies = 0; copies < 3; ++copies)
      p.add(p.x[std::size_t(hull.ring[k])], p.y[std::size_t(hull.ring[k])]);
  }
  shuffle(p, seed);
}

// Millimetre survey points around x = 457 000, y = 4 412 000 on a lobed site turned 27 degrees
// from the grid.
PointSet surveySite(std::size_t n, unsigned seed) {
  PointSet p{"survey site " + std::to_string(n), {}, {}};
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double turn = 27 * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
  while (p.x.size() < n) {
    const double a = u(random), b = u(random);
    const double r = std::hypot(a, b), t = std::atan2(b, a);
    if (r > 0.8 + 0.12 * std::sin(3 * t) + 0.06 * std::cos(5 * t)) continue;
    const double e = 800 * a, f = 450 * b;
    p.add(std::round((457000 + c * e - s * f) * 1000) / 1000,
          std::round((4412000 + s * e + c * f) * 1000) / 1000);
  }
  return p;
}

// A convex polygon with corners at whole metres, turned away from the grid, with points exactly
// on its edges (many to an edge), points strictly inside and points just inside and outside
// its edges by a unit in the last place.
PointSet edgesCarryingPoints(std::size_t perEdge, unsigned seed) {
  PointSet p{"points on edges " + std::to_string(perEdge), {}, {}};
  // Corners counter-clockwise; the edge vectors (3, 1), (1, 2), (-2, 3), (-3, -1), (1, -5) scaled.
  const double cx[] = {457000, 457300, 457400, 457200, 456900, 457000};
  const double cy[] = {4412000, 4412100, 4412300, 4412600, 4412500, 4412000};
  std::mt19937_64 random(seed);
  for (int k = 0; k < 5; ++k) {
    const double dx = (cx[k + 1] - cx[k]) / 100, dy = (cy[k + 1] - cy[k]) / 100;
    for (std::size_t i = 0; i < perEdge; ++i) {
      const double t = double(std::uniform_int_distribution<int>(0, 100)(random));
      const double px = cx[k] + t * dx, py = cy[k] + t * dy;  // exact: on the edge
      p.add(px, py);
      if (i % 5 == 0) p.add(std::nextafter(px, 0.0), py);  // beside the edge, either side
      if (i % 7 == 0) p.add(px, std::nextafter(py, 1e300));
    }
  }
  std::uniform_real_distribution<double> u(0, 1);
  // Inside: between the corners' average and an edge.
  for (std::size_t i = 0; i < 20 * perEdge; ++i) {
    const int k = int(i % 5);
    const double t = u(random), w = u(random);
    const double ex = cx[k] + t * (cx[k + 1] - cx[k]), ey = cy[k] + t * (cy[k + 1] - cy[k]);
    p.add(457160 + w * (ex - 457160), 4412300 + w * (ey - 4412300));
  }
  for (int k = 0; k < 5; ++k) p.add(cx[k], cy[k]);
  repeatSome(p, p.x.size() / 10, seed + 1);
  shuffle(p, seed + 2);
  return p;
}

// An axis-aligned grid, whole and in order of rows, or shuffled.
PointSet grid(int columns, int rows, bool shuffled) {
  PointSet p{"grid " + std::to_string(columns) + "x" + std::to_string(rows), {}, {}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) p.add(457000 + 2.5 * c, 4412000 + 2.5 * r);
  }
  if (shuffled) shuffle(p, unsigned(columns * rows)), p.name += " shuffled";
  return p;
}

// Points on one line, exactly, some repeated.
PointSet line(std::size_t n, double slopeX, double slopeY, unsigned seed) {
  PointSet p{"line " + std::to_string(n), {}, {}};
  std::mt19937_64 random(seed);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(std::uniform_int_distribution<int>(-100000, 100000)(random));
    p.add(457000 + slopeX * t, 4412000 + slopeY * t);
  }
  repeatSome(p, n / 3, seed + 1);
  shuffle(p, seed + 2);
  return p;
}

// Every extreme point on one line, but not every point: a long thin set with one point off the
// line.
PointSet extremesOnALine(std::size_t n) {
  PointSet p{"extremes on a line " + std::to_string(n), {}, {}};
  for (std::size_t i = 0; i < n; ++i) p.add(457000 + 10.0 * double(i), 4412000 + 3.0 * double(i));
  p.add(457000 + 5.0 * double(n), 4412000 + 1.5 * double(n) + 0.5);  // above the middle
  p.add(457000 + 5.0 * double(n), 4412000 + 1.5 * double(n) + 0.5);
  shuffle(p, unsigned(n));
  return p;
}

std::vector<PointSet> differentialSets() {
  std::vector<PointSet> sets;
  for (std::size_t n : {1, 2, 3, 5, 17, 63, 64, 65, 100, 300, 1000, 5000, 40000, 200000}) {
    PointSet p = surveySite(n, unsigned(n));
    sets.push_back(p);
    if (n >= 3) {
      repeatSome(p, n / 4 + 1, unsigned(n) + 7);
      repeatCorners(p, unsigned(n) + 8);
      p.name += " with repeats";
      sets.push_back(p);
    }
  }
  {  // In position order, as merged points come.
    PointSet p = surveySite(100000, 5);
    repeatCorners(p, 6);
    std::vector<int> order(p.x.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return std::tie(p.x[a], p.y[a], a) < std::tie(p.x[b], p.y[b], b);
    });
    PointSet sorted{"survey site in position order", {}, {}};
    for (int i : order) sorted.add(p.x[i], p.y[i]);
    sets.push_back(sorted);
  }
  for (std::size_t perEdge : {3, 20, 400, 5000}) sets.push_back(edgesCarryingPoints(perEdge, 11));
  for (bool shuffled : {false, true}) {
    sets.push_back(grid(8, 8, shuffled));
    sets.push_back(grid(300, 200, shuffled));
    sets.push_back(grid(1, 5000, shuffled));
    sets.push_back(grid(400, 2, shuffled));
  }
  for (std::size_t n : {10, 64, 1000, 100000}) {
    sets.push_back(line(n, 3, 1, unsigned(n)));
    sets.push_back(line(n, 0, 0.25, unsigned(n) + 1));
    sets.push_back(line(n, 0.5, 0, unsigned(n) + 2));
    sets.push_back(line(n, 1, -1, unsigned(n) + 3));
  }
  for (std::size_t n : {1, 64, 1000, 70000}) {
    PointSet one{"one spot " + std::to_string(n), std::vector<double>(n, 457123.456),
                 std::vector<double>(n, 4412345.678)};
    sets.push_back(one);
    PointSet two{"two spots " + std::to_string(n), {}, {}};
    for (std::size_t i = 0; i < n + 1; ++i)
      two.add(i % 3 ? 457123.456 : 457200.5, i % 3 ? 4412345.678 : 4412300.25);
    sets.push_back(two);
  }
  for (std::size_t n : {64, 5000}) sets.push_back(extremesOnALine(n));
  {  // A diamond and a square: extremes that coincide, whole edges of extreme points.
    PointSet diamond{"diamond", {}, {}}, square{"square", {}, {}};
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
      const int a = std::uniform_int_distribution<int>(-500, 500)(random);
      const int b =
          std::uniform_int_distribution<int>(-500 + std::abs(a), 500 - std::abs(a))(random);
      diamond.add(457000 + a, 4412000 + b);
      square.add(457000 + std::clamp(a * 2, -500, 500), 4412000 + std::clamp(b * 3, -500, 500));
    }
    sets.push_back(diamond);
    sets.push_back(square);
  }
  {  // A triangle with many points on its edges and at its corners.
    PointSet t{"triangle", {}, {}};
    for (int i = 0; i <= 3000; ++i) {
      t.add(457000 + i, 4412000);
      t.add(457000, 4412000 + i);
      t.add(457000 + i, 4412000 + 3000 - i);
      t.add(457000 + i / 3, 4412000 + i / 3);
    }
    shuffle(t, 9);
    sets.push_back(t);
  }
  {  // Small coordinates around 0, wider than high.
    PointSet p{"near zero", {}, {}};
    std::mt19937_64 random(4);
    std::normal_distribution<double> g(0, 1);
    for (int i = 0; i < 50000; ++i) p.add(g(random) * 1e-3, g(random) * 3e-4);
    sets.push_back(p);
  }
  {  // A square with corners at 0 and -0 in turn, the same positions.
    PointSet p{"signed zeros", {}, {}};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 3000; ++i) {
      p.add(u(random), u(random));
      if (i % 100 == 0)
        p.add(i % 200 ? 0.0 : -0.0, i % 300 ? -0.0 : 0.0), p.add(1, i % 400 ? 0.0 : -0.0);
      if (i % 150 == 0) p.add(i % 300 ? -0.0 : 0.0, 1), p.add(1, 1), p.add(u(random), -0.0);
    }
    sets.push_back(p);
  }
  for (std::size_t n : {100, 20000}) {  // all points on the hull, or near it, and some inside
    for (double inside : {0.0, 0.7, 0.85}) {
      PointSet p{"circle " + std::to_string(n) + " inside " + std::to_string(inside), {}, {}};
      std::mt19937_64 random(n);
      std::uniform_real_distribution<double> turn(0, 2 * std::numbers::pi), u(0, 1);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = turn(random), r = u(random) < inside ? 600 * u(random) : 1000;
        p.add(std::round((457000 + r * std::cos(t)) * 1000) / 1000,
              std::round((4412000 + r * std::sin(t)) * 1000) / 1000);
      }
      sets.push_back(p);
    }
  }
  return sets;
}

TEST(Convhull, SameHullAsSortingAllPointsOnIrregularSets) {
  for (const PointSet& p : differentialSets()) {
    SCOPED_TRACE(p.name + ", " + std::to_string(p.x.size()) + " points");
    const ConvexHull expected = referenceHull(p.x, p.y);
    const ConvexHull hull = convhull(p.x, p.y);
    EXPECT_EQ(hull.shape, expected.shape);
    EXPECT_EQ(hull.ring, expected.ring);
  }
}

TEST(Convhull, SameErrorsAsBefore) {
  const auto message = [](auto&& run) -> std::string {
    try {
      run();
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  };
  PointSet p = surveySite(100000, 2);
  // The first point that is not finite is named, wherever it falls: first, in the middle, last.
  for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{63000}, p.x.size() - 1}) {
    for (double wrong : {double(NAN), double(INFINITY), -double(INFINITY)}) {
      for (bool inX : {true, false}) {
        PointSet q = p;
        (inX ? q.x : q.y)[at] = wrong;
        (inX ? q.y : q.x)[std::min(at + 1000, q.x.size() - 1)] = NAN;  // a later one
        const std::string expected = message([&] { referenceHull(q.x, q.y); });
        EXPECT_EQ(message([&] { convhull(q.x, q.y); }), expected) << at;
        EXPECT_NE(expected, "no error");
        const std::vector<double> fewX(q.x.begin() + std::ptrdiff_t(at / 2),
                                       q.x.begin() + std::ptrdiff_t(at / 2 + 20)),
            fewY(q.y.begin() + std::ptrdiff_t(at / 2), q.y.begin() + std::ptrdiff_t(at / 2 + 20));
        EXPECT_EQ(message([&] { convhull(fewX, fewY); }),
                  message([&] { referenceHull(fewX, fewY); }));
      }
    }
  }
  const std::vector<double> shorter(p.y.begin(), p.y.end() - 1);
  EXPECT_EQ(message([&] { convhull(p.x, shorter); }),
            message([&] { referenceHull(p.x, shorter); }));
}

TEST(Polyarea, AreaOfRingsOfEitherOrientation) {
  const std::vector<double> sx = {0, 2, 2, 0}, sy = {0, 0, 3, 3};
  EXPECT_EQ(polyarea(sx, sy), 6.0);
  const std::vector<double> rx = {0, 0, 2, 2}, ry = {0, 3, 3, 0};
  EXPECT_EQ(polyarea(rx, ry), 6.0);
  const std::vector<double> closedX = {0, 4, 0, 0}, closedY = {0, 0, 2, 0};
  EXPECT_EQ(polyarea(closedX, closedY), 4.0);
  const std::vector<double> two = {0, 1};
  EXPECT_EQ(polyarea(two, two), 0.0);
}

}  // namespace
}  // namespace calvian::num
