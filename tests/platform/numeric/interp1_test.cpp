/*
 * Checks linear interpolation in a table and evenly spaced vectors, mostly by exact equality, so
 * that a rounding error at a table point or an end fails.
 */
#include "platform/numeric/interp1.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numeric/linspace.h"
#include "platform/value/error.h"

namespace calvian::num {
namespace {

TEST(Interp1, InsideEndsOutsideAndNaN) {
  const std::vector<double> x = {3, 1, 2}, y = {30, 10, 25};  // unsorted on purpose
  const std::vector<double> q = {1, 1.5, 2, 2.5, 3, 0.5, 3.5, NAN};
  const auto none = interp1(x, y, q);
  const auto linear = interp1(x, y, q, Extrapolation::Linear);
  const std::vector<double> inside = {10, 17.5, 25, 27.5, 30};
  for (std::size_t i = 0; i < inside.size(); ++i) {
    EXPECT_EQ(none[i], inside[i]) << i;
    EXPECT_EQ(linear[i], inside[i]) << i;
  }
  EXPECT_TRUE(std::isnan(none[5]));
  EXPECT_TRUE(std::isnan(none[6]));
  // The end segments are extended: slope 15 gives 10 - 0.5 * 15 = 2.5, slope 5 gives 30 + 0.5 * 5
  // = 32.5.
  EXPECT_EQ(linear[5], 2.5);
  EXPECT_EQ(linear[6], 32.5);
  EXPECT_TRUE(std::isnan(none[7]));
  EXPECT_TRUE(std::isnan(linear[7]));
}

// Thirds have no exact double, so a formula that rounds at the table's own points would show here.
TEST(Interp1, EndValuesAreReturnedExactly) {
  const std::vector<double> x = {0.1, 0.7, 1.3}, y = {0.3, 1.0 / 3.0, 2.0 / 3.0};
  const auto v = interp1(x, y, x);
  EXPECT_EQ(v, y);
}

TEST(Interp1, RefusesTooFewOrRepeatedAbscissae) {
  const std::vector<double> one = {1}, two = {1, 1}, y2 = {1, 2}, q = {1};
  EXPECT_THROW(interp1(one, one, q), Error);
  EXPECT_THROW(interp1(two, y2, q), Error);
  const std::vector<double> three = {1, 2, 3};
  // Three abscissae against two values: a length mismatch is refused too.
  EXPECT_THROW(interp1(three, y2, q), Error);
}

TEST(Linspace, EndsAndCounts) {
  EXPECT_EQ(linspace(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // A single point is the upper end, not the lower.
  EXPECT_EQ(linspace(2, 7, 1), (std::vector<double>{7}));
  EXPECT_TRUE(linspace(2, 7, 0).empty());
  const auto v = linspace(0.1, 0.7, 7);
  EXPECT_EQ(v.front(), 0.1);
  EXPECT_EQ(v.back(), 0.7);
  // Doubles near 0.4 lie about 5.6e-17 apart, so this allows an error of one unit in the last
  // place, not two.
  EXPECT_NEAR(v[3], 0.4, 1e-16);
}

}  // namespace
}  // namespace calvian::num
