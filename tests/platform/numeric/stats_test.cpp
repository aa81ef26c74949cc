/*
 * Checks the mean, standard deviation and extremes, above all on empty input and NaN. The two
 * groups differ there: NaN carries through the mean and deviation, whereas the extremes skip it.
 */
#include "platform/numeric/stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace calvian::num {
namespace {

TEST(Stats, MeanAndStandardDeviation) {
  const std::vector<double> v = {2, 4, 4, 4, 5, 5, 7, 9};
  EXPECT_EQ(mean(v), 5.0);
  // The squared deviations from 5 add up to 32, divided by n - 1 = 7.
  EXPECT_NEAR(standardDeviation(v), std::sqrt(32.0 / 7.0), 1e-15);
  const std::vector<double> one = {3.5};
  // With one value n - 1 is zero, yet the expected result is 0 and not NaN.
  EXPECT_EQ(standardDeviation(one), 0.0);
  EXPECT_TRUE(std::isnan(mean(std::vector<double>{})));
  EXPECT_TRUE(std::isnan(standardDeviation(std::vector<double>{})));
  const std::vector<double> withNaN = {1, NAN, 3};
  EXPECT_TRUE(std::isnan(mean(withNaN)));
  EXPECT_TRUE(std::isnan(standardDeviation(withNaN)));
}

TEST(Stats, MinimumAndMaximumIgnoreNaNAndTakeTheFirstTie) {
  struct Case {
    std::vector<double> v;
    double minValue;
    std::size_t minIndex;
    double maxValue;
    std::size_t maxIndex;
  };
  const std::vector<Case> cases = {
      {{3, 1, 2, 1}, 1, 1, 3, 0},
      {{NAN, 5, NAN, 5, -2}, -2, 4, 5, 1},
      {{7, 7, 7}, 7, 0, 7, 0},
      {{-INFINITY, INFINITY}, -INFINITY, 0, INFINITY, 1},
  };
  for (const Case& c : cases) {
    const auto lo = minimum(c.v), hi = maximum(c.v);
    // An assertion, because the lines below dereference both results.
    ASSERT_TRUE(lo && hi);
    EXPECT_EQ(lo->value, c.minValue);
    EXPECT_EQ(lo->index, c.minIndex);
    EXPECT_EQ(hi->value, c.maxValue);
    EXPECT_EQ(hi->index, c.maxIndex);
  }
  // With nothing but NaN there is still a result, NaN at index 0. Only empty input gives none.
  const auto allNaN = minimum(std::vector<double>{NAN, NAN});
  ASSERT_TRUE(allNaN);
  EXPECT_TRUE(std::isnan(allNaN->value));
  EXPECT_EQ(allNaN->index, 0u);
  EXPECT_FALSE(maximum(std::vector<double>{}));
}

}  // namespace
}  // namespace calvian::num
