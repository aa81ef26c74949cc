/*
 * Draws arrows into the fixture's axes and checks the resulting line: its head strokes, colour and
 * line style. The head is sized as a fraction of the axes box, so the tests convert between that
 * fraction and data units. Rejected arguments must leave the axes empty.
 */
#include "editor/arrow_morvela.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing_axes_fixture.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

using ArrowMorvela = DrawingAxesTest;

TEST_F(ArrowMorvela, DrawsABlackArrowWhoseHeadIsSizedInNormalisedUnits) {
  const hg::Handle a = arrowMorvela({1, 5}, {9, 5}, true);
  EXPECT_EQ(hg::parentOf(a), ax);
  EXPECT_EQ(hg::get(a, "Color"), val::Value::row({0, 0, 0}));
  EXPECT_EQ(hg::get(a, "LineStyle").str(), "-");
  const auto x = hg::xdataOf(a), y = hg::ydataOf(a);
  ASSERT_EQ(x.size(), 5u);
  // The arrow is 0.8 of the box long: each stroke 0.04 of the box, i.e. 0.4 units here.
  for (int k : {2, 4}) {
    // Points 2 and 4 are the free ends of the two head strokes. Both lie 0.4 * cos(162 degrees),
    // about -0.38, from the tip in x.
    EXPECT_NEAR(std::hypot(x[k] - 9, y[k] - 5), 0.4, 1e-12);
    EXPECT_NEAR(x[k] - 9, 0.4 * std::cos(0.9 * std::numbers::pi), 1e-12);
  }
}

TEST_F(ArrowMorvela, AspectComesFromTheAxesPositionUnlessSquare) {
  const hg::Handle a = arrowMorvela({1, 5}, {9, 5}, false, 0.1, "b--");
  const val::Value p = hg::get(ax, "Position");
  const double aspect = (p.number(3) - p.number(1)) / (p.number(2) - p.number(0));
  const auto x = hg::xdataOf(a);
  // Dividing by 10 turns data units into a fraction of the box. Only the horizontal part is
  // divided by the aspect.
  EXPECT_NEAR((x[2] - 9) / 10, 0.1 * std::cos(0.9 * std::numbers::pi) / aspect, 1e-12);
  EXPECT_EQ(hg::get(a, "Color"), val::Value::row({0, 0, 1}));
  EXPECT_EQ(hg::get(a, "LineStyle").str(), "--");
}

TEST_F(ArrowMorvela, WrongHeadSizeOrStyleDrawsNothing) {
  EXPECT_THROW(arrowMorvela({1, 1}, {2, 2}, true, 2.0), Error);
  EXPECT_THROW(arrowMorvela({1, 1}, {2, 2}, true, std::nullopt, "kz"), Error);
  EXPECT_TRUE(hg::children(ax).empty());
}

}  // namespace
}  // namespace calvian::editor
