#include "mainwin/newlim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace calvian {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
  const char* what;
  Limits x, y;
  double ratio;  // width / height of the box
  Limits wantX, wantY;
};

// A box of the given ratio, split between the axes position and the window as callers pass it.
AxisLimits run(const Case& c) {
  const Rect caja{0.1, 0.1, 0.5, 0.5};
  const Rect window{0, 0, 400 * c.ratio, 400};
  const auto out = newlim(c.x, c.y, caja, window);
  EXPECT_TRUE(out.has_value()) << c.what;
  return out.value_or(AxisLimits{});
}

TEST(Newlim, EqualScaleLimitsKeepTheWantedBoxAndItsCentre) {
  const Case cases[] = {
      {"wider than a square box", {0, 20}, {0, 10}, 1, {0, 20}, {-5, 15}},
      {"shape of the box taken as it is", {0, 20}, {0, 10}, 2, {0, 20}, {0, 10}},
      {"x widened for a wide box", {-10, 10}, {-8, 8}, 2, {-16, 16}, {-8, 8}},
      {"zero y span: y takes the x span", {0, 10}, {5, 5}, 2, {0, 10}, {2.5, 7.5}},
      {"zero x span: x takes the y span", {3, 3}, {0, 4}, 0.5, {2, 4}, {0, 4}},
      {"one point: a span of one unit about it", {7, 7}, {2, 2}, 2, {6, 8}, {1.5, 2.5}},
  };
  for (const Case& c : cases) {
    const AxisLimits out = run(c);
    EXPECT_DOUBLE_EQ(out.x[0], c.wantX[0]) << c.what;
    EXPECT_DOUBLE_EQ(out.x[1], c.wantX[1]) << c.what;
    EXPECT_DOUBLE_EQ(out.y[0], c.wantY[0]) << c.what;
    EXPECT_DOUBLE_EQ(out.y[1], c.wantY[1]) << c.what;
    // Equal scale: the spans have the box's ratio.
    EXPECT_NEAR((out.x[1] - out.x[0]) / (out.y[1] - out.y[0]), c.ratio, 1e-12) << c.what;
  }
}

// Far from the origin one drawing unit is below the spacing of the numbers: a point there, or a
// short line, still gets limits whose ends differ.
TEST(Newlim, LimitsFarFromTheOriginAlwaysIncrease) {
  const Rect caja{0.1, 0.1, 0.5, 0.5}, window{0, 0, 800, 400};
  const struct {
    Limits x, y;
  } extents[] = {
      {{1e16, 1e16}, {2e16, 2e16}},        // one point
      {{-3e17, -3e17}, {5e15, 5e15 + 2}},  // a short line
      {{4.5e300, 4.5e300}, {-1e305, -1e305}},
  };
  for (const auto& e : extents) {
    const auto out = newlim(e.x, e.y, caja, window);
    ASSERT_TRUE(out.has_value()) << e.x[0];
    EXPECT_LT(out->x[0], out->x[1]) << e.x[0];
    EXPECT_LT(out->y[0], out->y[1]) << e.x[0];
    EXPECT_LE(out->x[0], e.x[0]);
    EXPECT_GE(out->x[1], e.x[1]);
  }
}

// Survey coordinates: the limits of one fit, fitted again (a reopened job's view), come back as
// they are, though their spans carry the rounding of numbers that large.
TEST(Newlim, FittingTheLimitsOfAFitFarFromTheOriginChangesNothing) {
  const Rect caja{0.02, 0.03, 0.96, 0.89}, window{102.4, 76.8, 819.2, 614.4};
  // Views of a few metres to a few hundred over survey coordinates, zoomed at uneven places.
  for (int k = 0; k < 60; ++k) {
    const double x0 = 612338.97 + 13.37 * k, y0 = 4512030.71 - 7.93 * k;
    const double w = 3.1 + 11.7 * k, h = w * (0.4 + 0.021 * k);
    const auto once = newlim({x0, x0 + w}, {y0, y0 + h}, caja, window);
    ASSERT_TRUE(once.has_value());
    const auto twice = newlim(once->x, once->y, caja, window);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->x, once->x) << k;
    EXPECT_EQ(twice->y, once->y) << k;
  }
}

TEST(Newlim, OrderOfTheTwoPositionsMakesNoDifference) {
  const Rect caja{0.15, 0.1, 0.83, 0.88}, window{10, 20, 1000, 700};
  const auto a = newlim({0, 50}, {0, 10}, caja, window);
  const auto b = newlim({0, 50}, {0, 10}, window, caja);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->x, b->x);
  EXPECT_EQ(a->y, b->y);
}

TEST(Newlim, NonFiniteInputGivesNoLimitsSoTheCallerKeepsItsOwn) {
  const Rect caja{0, 0, 1, 1}, window{0, 0, 400, 300};
  EXPECT_FALSE(newlim({kInf, -kInf}, {kInf, -kInf}, caja, window));  // limits of nothing
  EXPECT_FALSE(newlim({0, kNaN}, {0, 1}, caja, window));
  EXPECT_FALSE(newlim({0, 1}, {0, 1}, caja, {0, 0, 400, 0}));  // a window of no height
  EXPECT_FALSE(newlim({0, 1}, {0, 1}, caja, {0, 0, 0, 300}));  // nor width
}

}  // namespace
}  // namespace calvian
