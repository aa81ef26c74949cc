/*
 * Checks where stations fall along a polyline: at multiples of a step measured along it and at its
 * vertices, merged into one ascending list of distances with matching x and y. Distances carry on
 * across vertices, and the cases cover coinciding stations, rounding and refused input.
 */
#include "calc/profile_stations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/value/error.h"

namespace calvian::calc {
namespace {

TEST(ProfileStations, AreTheStepsPlusEveryVertexAscendingAndDistinct) {
  // Segments of length 5 and 3: vertices at 0, 5 and 8; the step 2 adds 2, 4 and 6.
  const std::vector<double> x{0, 3, 3}, y{0, 4, 7};
  const ProfileStations st = profileStations(x, y, 2);
  EXPECT_EQ(st.s, (std::vector<double>{0, 2, 4, 5, 6, 8}));
  EXPECT_EQ(st.x[3], 3);
  EXPECT_EQ(st.y[3], 4);
  EXPECT_EQ(st.x.back(), 3);
  EXPECT_EQ(st.y.back(), 7);
  // Distance 2 on the first segment, of length 5, is 2/5 of the way to (3, 4).
  EXPECT_DOUBLE_EQ(st.x[1], 1.2);
  EXPECT_DOUBLE_EQ(st.y[1], 1.6);
  // Distance 6 lies 1 past the vertex at 5, so y is 4 + 1.
  EXPECT_EQ(st.y[4], 5);
}

TEST(ProfileStations, AStepOnAVertexAndRepeatedVerticesGiveOneStation) {
  const std::vector<double> x{0, 4, 4, 4}, y{0, 0, 0, 2};
  const ProfileStations st = profileStations(x, y, 2);
  EXPECT_EQ(st.s, (std::vector<double>{0, 2, 4, 6}));
  const ProfileStations single = profileStations(std::vector<double>{1}, std::vector<double>{2}, 1);
  EXPECT_EQ(single.s, std::vector<double>{0});
}

TEST(ProfileStations, StationsAreMultiplesOfTheStepNotASum) {
  const std::vector<double> x{0, 1}, y{0, 0};
  const ProfileStations st = profileStations(x, y, 0.1);
  // Adding 0.1 ten times gives 0.9999999999999999, which would stand beside the end vertex at 1 as
  // a twelfth station.
  ASSERT_EQ(st.s.size(), 11u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(st.s[std::size_t(k)], k * 0.1);
  EXPECT_EQ(st.s.back(), 1);
}

TEST(ProfileStations, RefuseBadStepsAndTraces) {
  const std::vector<double> x{0, 10}, y{0, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double step : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
    EXPECT_THROW(profileStations(x, y, step), Error) << step;
  EXPECT_THROW(profileStations(x, y, 1e-6), Error);  // 10⁷ stations
  // Half a million stations are still accepted.
  EXPECT_NO_THROW(profileStations(x, y, 2e-5));
  EXPECT_THROW(profileStations(std::vector<double>{}, std::vector<double>{}, 1), Error);
  EXPECT_THROW(profileStations(std::vector<double>{0, nan}, y, 1), Error);
  EXPECT_THROW(profileStations(std::vector<double>{0}, y, 1), Error);
}

}  // namespace
}  // namespace calvian::calc
