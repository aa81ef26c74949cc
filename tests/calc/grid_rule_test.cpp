/*
 * Checks how gridRule turns a box and a detail into grid nodes: the shorter side sets the step and
 * is met exactly, the longer side is covered by whole steps, and unusable details throw.
 */
#include "calc/grid_rule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"

namespace calvian::calc {
namespace {

TEST(GridRule, PutsDetailCellsAcrossTheShorterSideEndingExactlyOnIt) {
  const Bounds box{0.1, 0.1 * 31, 2, 9};  // 3 wide, 7 high
  const Grid g = gridRule(box, 30);
  EXPECT_EQ(g.step, box.width() / 30);
  ASSERT_EQ(g.x.size(), 31u);
  EXPECT_EQ(g.x.front(), 0.1);
  EXPECT_EQ(g.x.back(), 0.1 * 31);
  EXPECT_EQ(g.y.front(), 2);
  EXPECT_GE(g.y.back(), 9);  // the longer side is covered
  // The row before the last still falls short of 9, so no row is superfluous.
  EXPECT_LT(g.y.back() - g.step, 9);
}

TEST(GridRule, CoversALongerSideTheStepsDoNotReach) {
  const Grid g = gridRule({0, 10, 0, 4}, 4);  // step 1 on y, 10 on x exactly; then 10.5
  EXPECT_EQ(g.x.size(), 11u);
  EXPECT_EQ(g.x.back(), 10);
  const Grid h = gridRule({0, 10.5, 0, 4}, 4);
  // 10.5 takes 11 cells of 1, hence 12 nodes, the last at 11.
  EXPECT_EQ(h.x.size(), 12u);
  EXPECT_EQ(h.x.back(), 11);
}

TEST(GridRule, RefusesUnusableDetails) {
  for (double detail : {0.0, -3.0, std::nan(""), 1e9})
    EXPECT_THROW(gridRule({0, 1, 0, 1}, detail), Error) << detail;
}

}  // namespace
}  // namespace calvian::calc
