#include "exchange/rect2poly.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::exchange {
namespace {

// Twice the signed area (shoelace): positive for a counter-clockwise ring with y upwards.
double signedArea2(const RectOutline& r) {
  double s = 0;
  for (std::size_t i = 0; i + 1 < r.x.size(); ++i) s += r.x[i] * r.y[i + 1] - r.x[i + 1] * r.y[i];
  return s;
}

TEST(RectangleOutline, SquareCornersGiveFiveVerticesClockwiseFromTopLeft) {
  const RectOutline r = rectangleOutline({2, 3, 4, 1}, {0, 0});
  EXPECT_EQ(r.x, (std::vector<double>{2, 6, 6, 2, 2}));
  EXPECT_EQ(r.y, (std::vector<double>{4, 4, 3, 3, 4}));
  EXPECT_LT(signedArea2(r), 0);
}

TEST(RectangleOutline, RoundedCornersGive405VerticesCounterClockwiseOnTheEllipse) {
  const RectOutline r = rectangleOutline({10, 20, 8, 4}, {1, 1});
  ASSERT_EQ(r.x.size(), 405u);
  ASSERT_EQ(r.y.size(), 405u);
  EXPECT_EQ(r.x.front(), r.x.back());
  EXPECT_EQ(r.y.front(), r.y.back());
  EXPECT_GT(signedArea2(r), 0);
  // Starts at the right end of the horizontal axis, then climbs.
  EXPECT_NEAR(r.x[0], 18, 1e-12);
  EXPECT_NEAR(r.y[0], 22, 1e-12);
  EXPECT_GT(r.y[2], r.y[1]);
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    const double u = (r.x[i] - 14) / 4, v = (r.y[i] - 22) / 2;
    EXPECT_NEAR(u * u + v * v, 1, 1e-12) << i;
  }
  // The straight parts have length 0: the end of one quarter and the start of the next meet.
  EXPECT_NEAR(r.x[101], r.x[102], 1e-12);
  EXPECT_NEAR(r.y[101], r.y[102], 1e-12);
}

TEST(RectangleOutline, OneZeroCurvatureStillRoundsAndFlatShapesKeepTheirCounts) {
  const RectOutline flatArcs = rectangleOutline({0, 0, 8, 4}, {1, 0});
  ASSERT_EQ(flatArcs.x.size(), 405u);
  // cv = 0: the quarter arcs run straight along the top side.
  for (std::size_t i = 1; i <= 101; ++i) EXPECT_NEAR(flatArcs.y[i], 4, 1e-12);
  const RectOutline rounded = rectangleOutline({0, 0, 8, 4}, {0.5, 0.25});
  EXPECT_NEAR(rounded.x[1], 8, 1e-12);             // start of the upper-right arc
  EXPECT_NEAR(rounded.y[1], 2 + 0.75 * 2, 1e-12);  // at the top of the right side
  EXPECT_EQ(rectangleOutline({1, 1, 0, 3}, {0, 0}).x.size(), 5u);
  EXPECT_EQ(rectangleOutline({1, 1, 0, 3}, {1, 1}).x.size(), 405u);
}

}  // namespace
}  // namespace calvian::exchange
