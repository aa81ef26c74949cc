/*
 * Checks that the levels chosen for a range are few, lie within it and are exact decimals.
 */
#include "calc/nice_levels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::calc {
namespace {

TEST(NiceLevels, GiveFiveToTenRoundLevelsInTheRange) {
  for (auto [low, high] : {std::pair{0.0, 1.0},
                           {0.0, 0.37},
                           {1.2, 1.9},
                           {0.013, 0.0891},
                           {-40.0, 1234.0},
                           {3.0, 3.0004}}) {
    const std::vector<double> levels = niceLevels(low, high);
    EXPECT_GE(levels.size(), 5u) << low << " " << high;
    EXPECT_LE(levels.size(), 10u) << low << " " << high;
    for (double v : levels) {
      EXPECT_GE(v, low);
      EXPECT_LE(v, high);
    }
  }
}

TEST(NiceLevels, AreTheDecimalsThemselves) {
  const std::vector<double> levels = niceLevels(0, 0.37);
  // Compared exactly: 3 * 0.05 in doubles is 0.15000000000000002, not 0.15, so levels formed by
  // plain multiplication would fail here.
  EXPECT_EQ(levels, (std::vector<double>{0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35}));
  // A range without width, or with a NaN end, gives no levels.
  EXPECT_TRUE(niceLevels(1, 1).empty());
  EXPECT_TRUE(niceLevels(0, std::nan("")).empty());
}

}  // namespace
}  // namespace calvian::calc
