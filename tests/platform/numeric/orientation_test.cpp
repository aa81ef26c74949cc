#include "platform/numeric/orientation.h"

#include <CGAL/Exact_rational.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/numeric/orientation_expansion.h"

namespace calvian::num {
namespace {

TEST(Orientation, SignsOfSimpleTurns) {
  EXPECT_EQ(orientation(0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(orientation(0, 0, 1, 0, 0, -1), -1);
  EXPECT_EQ(orientation(0, 0, 1, 1, 2, 2), 0);
}

TEST(Orientation, ExactWhereTheNaiveDeterminantRoundsWrongly) {
  // Points on the line y = x near 0.5, perturbed by one unit in the last place: the rounded
  // determinant is unreliable here, the exact one is not.
  const double a = 0.5;
  for (int i = 0; i < 64; ++i) {
    const double px = a + i * std::ldexp(1.0, -53);
    EXPECT_EQ(orientation(12, 12, 24, 24, px, px), 0) << i;
    EXPECT_EQ(orientation(12, 12, 24, 24, px, std::nextafter(px, 1.0)), 1) << i;
    EXPECT_EQ(orientation(12, 12, 24, 24, px, std::nextafter(px, 0.0)), -1) << i;
  }
}

TEST(Orientation, OnALineWithInexactCoordinates) {
  // (0.1, 0.3) lies exactly on the line through (0, 0) and (0.1 * 2^k, 0.3 * 2^k).
  EXPECT_EQ(orientation(0, 0, 0.4, 1.2, 0.1, 0.3), 0);
  // 0.1 + 0.2 is not 0.3 in binary; these three points are not collinear.
  EXPECT_NE(orientation(0, 0, 1, 3, 0.1, 0.1 + 0.2), 0);
}

// The filter alone says "surely left" only where the exact turn is left, and says it for plain
// left turns; near the line, where rounding decides nothing, it leaves the turn undecided.
TEST(Orientation, LeftTurnMarginIsPositiveOnlyForLeftTurns) {
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> u(-1000, 1000);
  std::uniform_int_distribution<int> ulps(-4, 4);
  int sure = 0, undecided = 0;
  for (int i = 0; i < 200000; ++i) {
    const double ax = 457000 + u(random), ay = 4412000 + u(random);
    const double bx = 457000 + u(random), by = 4412000 + u(random);
    // A point on the line through a and b, rounded, then moved by a few units in the last place.
    const double t = u(random) / 500;
    double cx = ax + t * (bx - ax), cy = ay + t * (by - ay);
    for (int k = ulps(random); k != 0; k += k > 0 ? -1 : 1) cx = std::nextafter(cx, k * 1e300);
    for (int k = ulps(random); k != 0; k += k > 0 ? -1 : 1) cy = std::nextafter(cy, k * 1e300);
    const int turn = orientation(ax, ay, bx, by, cx, cy);
    const double margin = leftTurnMargin(ax, ay, bx, by, cx, cy);
    if (margin > 0) {
      ASSERT_EQ(turn, 1) << i;
      ++sure;
    } else if (turn == 1) {
      ++undecided;
    }
    // Plainly left of the line: surely so.
    const double px = cx - (by - ay) / 100, py = cy + (bx - ax) / 100;
    if (orientation(ax, ay, bx, by, px, py) == 1) {
      EXPECT_GT(leftTurnMargin(ax, ay, bx, by, px, py), 0);
    }
  }
  EXPECT_GT(sure, 10000);
  EXPECT_GT(undecided, 0);
  // Collinear, and a point that is not finite: never sure.
  EXPECT_FALSE(leftTurnMargin(0, 0, 1, 1, 2, 2) > 0);
  EXPECT_FALSE(leftTurnMargin(0, 0, 1, 0, 0.5, INFINITY) > 0);
  EXPECT_FALSE(leftTurnMargin(0, 0, 1, 0, NAN, 1) > 0);
  EXPECT_FALSE(leftTurnMargin(0, 0, 1, 0, -INFINITY, 1) > 0);
}

// The expansion arithmetic under every exact predicate, against rational arithmetic: the
// difference of two products of differences, then its square less another such product, and
// twice the first plus a difference, on coordinates drawn as a survey's (map coordinates to the
// millimetre, near one another) and a unit in the last place apart, where the rounded values say
// nothing of the sign. The sign is the rational value's, and the value summed is its nearest
// double but for a unit in the last place.
TEST(Orientation, ExpansionsAreExactWhereRoundingLosesTheSign) {
  using Exact = CGAL::Exact_rational;
  std::mt19937_64 rng(41);
  std::uniform_real_distribution<double> u(0, 1);
  int zeros = 0, signs[2] = {0, 0};
  for (int trial = 0; trial < 4000; ++trial) {
    double v[8];
    const double base = 431000 + std::floor(900 * u(rng));
    for (double& x : v) {
      x = trial % 3 == 0 ? std::round((base + 2 * u(rng)) * 1000) / 1000 : base + 0.5;
      for (int k = int(8 * u(rng)); k > 0; --k) x = std::nextafter(x, trial % 2 ? 1e9 : 0.0);
    }
    if (trial % 5 == 0) v[6] = v[0], v[7] = v[1], v[4] = v[2], v[5] = v[3];
    const Expansion d = Expansion::difference(v[0], v[1]) * Expansion::difference(v[2], v[3]) -
                        Expansion::difference(v[4], v[5]) * Expansion::difference(v[6], v[7]);
    const Exact e =
        (Exact(v[0]) - v[1]) * (Exact(v[2]) - v[3]) - (Exact(v[4]) - v[5]) * (Exact(v[6]) - v[7]);
    ASSERT_EQ(d.sign(), CGAL::sign(e)) << trial;
    const Expansion f = d * d - Expansion::product(v[0] - v[2], v[3] - v[1]);
    const Exact g = e * e - Exact(v[0] - v[2]) * Exact(v[3] - v[1]);
    ASSERT_EQ(f.sign(), CGAL::sign(g)) << trial;
    const Expansion h = d.scaled(2) + Expansion::difference(v[5], v[4]);
    const Exact k = 2 * e + (Exact(v[5]) - v[4]);
    ASSERT_EQ(h.sign(), CGAL::sign(k)) << trial;
    const double approx = f.approximate(), exact = CGAL::to_double(g);
    ASSERT_LE(std::abs(approx - exact), std::abs(std::nextafter(exact, 2 * exact + 1) - exact))
        << trial;
    ++(CGAL::sign(e) == 0 ? zeros : signs[CGAL::sign(e) > 0]);
  }
  // Each sign drawn many times, zeros among them.
  EXPECT_GT(zeros, 100);
  EXPECT_GT(signs[0], 100);
  EXPECT_GT(signs[1], 100);
}

}  // namespace
}  // namespace calvian::num
