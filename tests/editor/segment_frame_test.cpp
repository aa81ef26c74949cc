/*
 * Checks the local frame of a segment: centroAngulo yields an origin and an angle fi,
 * rototrasladar takes points into that frame, and antirototrasladar brings them back when given
 * the same origin and the negated angle. Local x is the offset to the right of the walking
 * direction, local y the distance along it. Fixed cases pin these conventions, and seeded random
 * segments test the round trip.
 */
#include "editor/segment_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace calvian::editor {
namespace {

constexpr double kPi = std::numbers::pi;

SegmentFrame frameOf(double ax, double ay, double bx, double by) {
  const std::vector<double> x{ax, bx}, y{ay, by};
  return centroAngulo(x, y);
}

TEST(SegmentFrame, AngleIsMeasuredCounterClockwiseFromPlusY) {
  // Angles run from 0 up to 2*pi, so +X, a three-quarter turn, gives 3*pi/2 and not -pi/2.
  struct Case {
    double bx, by, fi;
  } cases[] = {{0, 2, 0}, {-1, 0, kPi / 2}, {0, -1, kPi}, {1, 0, 3 * kPi / 2}, {-1, 1, kPi / 4}};
  for (const Case& c : cases) {
    const SegmentFrame f = frameOf(0, 0, c.bx, c.by);
    EXPECT_NEAR(f.fi, c.fi, 1e-15) << c.bx << "," << c.by;
  }
  EXPECT_EQ(frameOf(3, 4, 3, 9).fi, 0.0);  // along +Y: exactly 0, never 2*pi
}

TEST(SegmentFrame, PointsMapToRightHandSideAndPositionAlongTheSegment) {
  const SegmentFrame up = frameOf(1, 1, 1, 3);
  EXPECT_EQ(up.centro, (std::array<double, 2>{1, 1}));
  const std::vector<double> px{2}, py{2};
  const XYData local = rototrasladar(up.centro, up.fi, px, py);
  EXPECT_NEAR(local.x[0], 1, 1e-15);
  EXPECT_NEAR(local.y[0], 1, 1e-15);

  const SegmentFrame west = frameOf(0, 0, -1, 0);
  const std::vector<double> qx{-1}, qy{1};
  const XYData w = rototrasladar(west.centro, west.fi, qx, qy);
  EXPECT_NEAR(w.x[0], 1, 1e-15);  // right-hand side when walking towards -X
  EXPECT_NEAR(w.y[0], 1, 1e-15);
  const std::vector<double> lx{1}, ly{1};
  const XYData back = antirototrasladar({0, 0}, -kPi / 2, lx, ly);
  EXPECT_NEAR(back.x[0], -1, 1e-15);
  EXPECT_NEAR(back.y[0], 1, 1e-15);
}

TEST(SegmentFrame, OnlyTheFirstSegmentOfAPolylineCounts) {
  // The second segment, (0,4) to (5,4), heads along +X and would give 3*pi/2 by itself.
  const std::vector<double> x{0, 0, 5}, y{0, 4, 4};
  EXPECT_EQ(centroAngulo(x, y).fi, 0.0);
}

TEST(SegmentFrame, ZeroLengthSegmentGivesNaNEverywhere) {
  const SegmentFrame f = frameOf(2, 2, 2, 2);
  EXPECT_TRUE(std::isnan(f.fi));
  const std::vector<double> px{1, 5}, py{1, 7};
  // The NaN angle has to reach both coordinates of each point, so a frame without direction cannot
  // yield a plausible position.
  const XYData m = rototrasladar(f.centro, f.fi, px, py);
  for (double v : m.x) EXPECT_TRUE(std::isnan(v));
  for (double v : m.y) EXPECT_TRUE(std::isnan(v));
}

TEST(SegmentFrame, RoundTripReturnsThePointsAtSurveyCoordinates) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> e(400000, 600000), n(4000000, 5000000), d(-50, 50);
  for (int trial = 0; trial < 20; ++trial) {
    const double ax = e(rng), ay = n(rng);
    const double dy = d(rng), dx = d(rng);
    const SegmentFrame f = frameOf(ax, ay, ax + dx, ay + dy);
    std::vector<double> x, y;
    for (int i = 0; i < 5; ++i) {
      x.push_back(ax + d(rng));
      y.push_back(ay + d(rng));
    }
    const XYData local = rototrasladar(f.centro, f.fi, x, y);
    const XYData back = antirototrasladar(f.centro, -f.fi, local.x, local.y);
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(back.x[i], x[i], 1e-9);
      // Doubles above 2^22 = 4194304 lie 2^-30, about 9.3e-10, apart, so for such northings 1e-9
      // leaves room for a single rounding step.
      EXPECT_NEAR(back.y[i], y[i], 1e-9);
    }
  }
}

}  // namespace
}  // namespace calvian::editor
