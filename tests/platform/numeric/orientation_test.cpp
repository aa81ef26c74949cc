#include "platform/numeric/orientation.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace calvian::num
