#include "mainwin/coords.h"

#include <gtest/gtest.h>

#include "mainwin/toolbar_tooltip.h"
#include "platform/value/error.h"

namespace calvian {
namespace {

TEST(Coords, ReadOutRoundsWithTheFactorAndPrintsWithTheFormat) {
  EXPECT_EQ(readoutText(3.14159, 100, "%5.2f"), " 3.14");
  EXPECT_EQ(readoutText(2.345, 100, "%5.2f"), " 2.35");   // 234.5 is not a true half: see below
  EXPECT_EQ(readoutText(-0.125, 100, "%.3f"), "-0.130");  // halves away from zero
  EXPECT_EQ(readoutText(1234.5678, 10, "X=%g m"), "X=1234.6 m");
  EXPECT_EQ(readoutText(12, 1, "%d%%"), "12%");
  EXPECT_THROW(readoutText(1, 100, "%s"), Error);  // a format from the preferences is never trusted
}

// The worked layout: a 800 x 600 window, 24-pixel buttons, three buttons in toolbar 1 from the
// left edge, four in toolbar 2 whose first button has its bottom at 526, the drawing axes
// beginning at 0.15 of the width.
ToolbarGeometry geometry() {
  ToolbarGeometry g;
  g.figWidth = 800;
  g.figHeight = 600;
  g.h = g.w = 24;
  g.axesLeft = 0.15;
  g.toolbar1 = {0, 574, {"T1", "T2", "T3"}, true};
  g.toolbar2 = {4, 526, {"C1", "C2", "C3", "C4"}, true};
  g.palette4 = {32, 526, {"L1", "L2"}, false};
  g.palette6 = {32, 382, {"S1", "S2"}, false};
  return g;
}

TEST(Coords, ToolbarRegionsAreTestedInOrder) {
  struct Case {
    double x, y;
    const char* key;  // nullptr: no tooltip
  } cases[] = {
      {1, 580, "T1"},
      {30, 574, "T2"},
      {72, 598, "T3"},  // edges inside
      {73, 580, "BTNPopUpDeCapas"},
      {72 + 120, 596, "BTNPopUpDeCapas"},
      {72 + 121, 580, nullptr},  // past the pop-up strip
      {10, 540, "C1"},
      {10, 526, "C2"},
      {10, 478, "C4"},
      {10, 454, "C4"},
      {10, 453, nullptr},
      {29, 540, nullptr},
      {40, 520, nullptr},  // a hidden palette has none
  };
  const ToolbarGeometry g = geometry();
  for (const Case& c : cases) {
    const auto hit = toolbarTooltipAt(c.x, c.y, g);
    if (!c.key) {
      EXPECT_FALSE(hit) << c.x << "," << c.y << " gave " << hit->key;
      continue;
    }
    ASSERT_TRUE(hit) << c.x << "," << c.y;
    EXPECT_EQ(hit->key, c.key) << c.x << "," << c.y;
  }
}

TEST(Coords, TooltipAnchorsBelowTheRowAndBesideTheColumn) {
  const ToolbarGeometry g = geometry();
  auto hit = toolbarTooltipAt(30, 580, g);
  EXPECT_DOUBLE_EQ(hit->anchorX, 24 * 1.2);
  EXPECT_DOUBLE_EQ(hit->anchorY, 574 - 0.8 * 24);
  hit = toolbarTooltipAt(10, 510, g);  // button 2 of the column
  EXPECT_EQ(hit->key, "C2");
  EXPECT_DOUBLE_EQ(hit->anchorX, 4 + 1.3 * 24);
  EXPECT_DOUBLE_EQ(hit->anchorY, 526 - 0.9 * 24);
  hit = toolbarTooltipAt(80, 580, g);
  EXPECT_DOUBLE_EQ(hit->anchorX, 72 + 0.2 * 24);
}

TEST(Coords, AShownLinePaletteEndsTheTestAndHidesTheSelectionPalette) {
  ToolbarGeometry g = geometry();
  g.palette6.visible = true;
  EXPECT_EQ(toolbarTooltipAt(40, 390, g)->key, "S1");
  g.palette4.visible = true;
  EXPECT_EQ(toolbarTooltipAt(40, 530, g)->key, "L1");
  EXPECT_FALSE(toolbarTooltipAt(40, 390, g));
}

}  // namespace
}  // namespace calvian
