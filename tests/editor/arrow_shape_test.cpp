#include "editor/arrow_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/value/error.h"

namespace calvian::editor {
namespace {

const AxesLimits kLimits{0, 100, 0, 50};

TEST(Ptscale, CornersAndRoundTrip) {
  EXPECT_EQ(ptscale({0, 0}, kLimits), (std::array<double, 2>{0, 0}));
  EXPECT_EQ(ptscale({100, 50}, kLimits), (std::array<double, 2>{1, 1}));
  const std::array<double, 2> p{37.5, 12.25};
  const auto back = ptscale(ptscale(p, kLimits), kLimits, true);
  EXPECT_DOUBLE_EQ(back[0], p[0]);
  EXPECT_DOUBLE_EQ(back[1], p[1]);
}

TEST(ArrowShape, HeadStrokesAreFivePercentOfTheLengthInNormalisedUnits) {
  // From (10, 10) to (60, 10): normalised length 0.5, so each stroke is 0.025 long there and
  // leaves the head at 162 degrees on either side of +x.
  const XYData a = arrowShape({10, 10}, {60, 10}, kLimits, 1);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a.x[0], 10);
  EXPECT_EQ(a.x[1], 60);
  EXPECT_EQ(a.x[3], 60);
  const auto head = ptscale({60, 10}, kLimits);
  for (int k : {2, 4}) {
    const auto end = ptscale({a.x[k], a.y[k]}, kLimits);
    const double dx = end[0] - head[0], dy = end[1] - head[1];
    EXPECT_NEAR(std::hypot(dx, dy), 0.025, 1e-12);
    EXPECT_NEAR(std::abs(std::atan2(dy, dx)), 0.9 * std::numbers::pi, 1e-12);
  }
  EXPECT_NEAR(a.y[2] - 10, -(a.y[4] - 10), 1e-12);  // symmetric about the shaft
}

TEST(ArrowShape, AspectShrinksTheHorizontalComponentAndSizeIsChecked) {
  const double aspect = arrowAspect({0.15, 0.1, 0.83, 0.88});
  EXPECT_DOUBLE_EQ(aspect, (0.88 - 0.1) / (0.83 - 0.15));
  const XYData a = arrowShape({10, 10}, {60, 10}, kLimits, aspect, 0.1);
  const auto head = ptscale({60, 10}, kLimits);
  const auto end = ptscale({a.x[2], a.y[2]}, kLimits);
  EXPECT_NEAR(end[0] - head[0], 0.1 * std::cos(0.9 * std::numbers::pi) / aspect, 1e-12);
  EXPECT_NEAR(end[1] - head[1], 0.1 * std::sin(0.9 * std::numbers::pi), 1e-12);

  for (double bad : {-0.1, 1.5}) {
    try {
      arrowShape({0, 0}, {1, 1}, kLimits, 1, bad);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "  ARROW: arrowhead size must be expressed as proportion");
    }
  }
}

// After a deep zoom an arrow may start far outside the view: 5 % of its normalised length would
// exceed the box, and the strokes stop at the box's size instead of failing.
TEST(ArrowShape, AnArrowFarBeyondTheViewHasStrokesOfTheWholeBox) {
  const XYData a = arrowShape({-1937.4, 2611.8}, {41.3, 17.9}, kLimits, 1);
  const auto head = ptscale({41.3, 17.9}, kLimits);
  const auto end = ptscale({a.x[2], a.y[2]}, kLimits);
  EXPECT_NEAR(std::hypot(end[0] - head[0], end[1] - head[1]), 1.0, 1e-9);
}

TEST(ArrowShape, ZeroLengthArrowCollapsesOnTheHead) {
  const XYData a = arrowShape({5, 5}, {5, 5}, kLimits, 1);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_DOUBLE_EQ(a.x[i], 5);
    EXPECT_DOUBLE_EQ(a.y[i], 5);
  }
}

}  // namespace
}  // namespace calvian::editor
