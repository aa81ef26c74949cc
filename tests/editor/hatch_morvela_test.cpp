/*
 * Checks the drawing of a hatch into real axes: the outline's handle goes in, and one line object
 * holding all the strokes comes back, or an empty optional when the object is refused. Whether the
 * call succeeds, throws or refuses, the axes must read normalized units afterwards.
 */
#include "editor/hatch_morvela.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing_axes_fixture.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

class HatchMorvela : public DrawingAxesTest {
 protected:
  // This initializer runs after the base constructor but before SetUp, so the axes must already
  // exist once the base is constructed.
  hg::Handle square = hg::create(hg::Type::Line, ax,
                                 {{"XData", val::Value::row({0, 0, 10, 10, 0})},
                                  {"YData", val::Value::row({0, 10, 10, 0, 0})}});
};

TEST_F(HatchMorvela, DrawsOneStyledLineOfStrokesStepPointsApartAndRestoresUnits) {
  const auto lh = hatchMorvela({square}, val::Value::row({0, 20, 2}), "r--", ":", 10, 1);
  ASSERT_TRUE(lh.has_value());
  EXPECT_EQ(hg::typeOf(*lh), hg::Type::Line);
  EXPECT_EQ(hg::parentOf(*lh), ax);
  EXPECT_EQ(hg::get(*lh, "LineWidth").scalarValue(), 2);
  // The style inside the colour text wins over the separate ":" argument.
  EXPECT_EQ(hg::get(*lh, "LineStyle").str(), "--");
  EXPECT_EQ(hg::get(*lh, "Color"), val::Value::row({1, 0, 0}));
  EXPECT_EQ(hg::get(ax, "Units").str(), "normalized");

  // 20 points on a 100-point box showing 10 units: strokes 2 units apart, side to side.
  const auto x = hg::xdataOf(*lh), y = hg::ydataOf(*lh);
  // Five strokes (10 units / 2) of two ends and a NaN each give 15 vertices; the NaN keeps
  // consecutive strokes from being joined.
  ASSERT_EQ(x.size(), 15u);
  for (std::size_t i = 0; i < x.size(); i += 3) {
    EXPECT_NEAR(y[i], y[i + 1], 1e-9);
    EXPECT_NEAR(std::abs(x[i + 1] - x[i]), 10, 1e-9);
    EXPECT_TRUE(std::isnan(x[i + 2]));
    if (i > 0) {
      EXPECT_NEAR(y[i] - y[i - 3], 2, 1e-9);
    }
  }
}

TEST_F(HatchMorvela, DefaultsDrawWhiteSolidDiagonals) {
  const auto lh = hatchMorvela({square});
  ASSERT_TRUE(lh.has_value());
  EXPECT_EQ(hg::get(*lh, "Color"), val::Value::row({1, 1, 1}));
  EXPECT_EQ(hg::get(*lh, "LineStyle").str(), "-");
  const auto x = hg::xdataOf(*lh), y = hg::ydataOf(*lh);
  ASSERT_GE(x.size(), 3u);
  // Signed differences make this a rising slope of +1 whichever end comes first; absolute values
  // would also accept a falling diagonal.
  EXPECT_NEAR(y[1] - y[0], x[1] - x[0], 1e-9);  // 45 degrees on an equal-scale box
}

TEST_F(HatchMorvela, AFailedStyleLeavesTheLineButRestoresTheAxesUnits) {
  // The bad colour is met only after the line exists, so the throw leaves that line behind.
  EXPECT_THROW(hatchMorvela({square}, 0.0, val::Value("q")), Error);
  EXPECT_EQ(hg::get(ax, "Units").str(), "normalized");
  EXPECT_EQ(hg::children(ax).size(), 2u);  // the outline and the unfinished hatch
}

TEST_F(HatchMorvela, ATextOutlineIsRefusedOnTheConsole) {
  const hg::Handle text = hg::create(hg::Type::Text, ax, {{"String", "N"}});
  EXPECT_FALSE(hatchMorvela({text}).has_value());
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0], "");
  EXPECT_EQ(console[1], "  Error: object must be either line or patch ");
  // The two children are the square and the text itself, so the refusal comes before a hatch line
  // is made.
  EXPECT_EQ(hg::children(ax).size(), 2u);
  EXPECT_EQ(hg::get(ax, "Units").str(), "normalized");
}

}  // namespace
}  // namespace calvian::editor
