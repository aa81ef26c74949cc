#include "platform/numeric/convhull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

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
