/*
 * Checks the interpolating spline against reference values, against polynomials it must reproduce,
 * and at its own sites. Evaluation outside the sites is covered too, where the curve extrapolates.
 * The last test covers the inputs the constructor must reject by throwing.
 */
#include "platform/numeric/spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {
namespace {

TEST(Spline, MatchesKnownNotAKnotValuesInsideAndBeyondTheSites) {
  const std::vector<double> x = {0.0, 1.0, 2.5, 3.0, 4.5, 6.0};
  const std::vector<double> y = {1.0, -0.5, 2.0, 0.25, 3.0, -1.0};
  // Reference values of the not-a-knot spline through these points.
  const std::vector<std::pair<double, double>> known = {
      {-1.0, 16.545416666666668}, {0.5, -0.8889583333333333}, {1.7, 1.5229766666666666},
      {2.75, 1.1276627604166665}, {4.0, 1.3385648148148144},  {5.2, 3.8148881481481496},
      {7.0, -22.364351851851858}};
  const Spline s(x, y);
  for (const auto& [t, v] : known) EXPECT_NEAR(s(t), v, 1e-12) << t;
  // An interpolating spline passes through its data, so only rounding error is allowed here.
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(s(x[i]), y[i], 1e-14);
}

// A single cubic already meets the not-a-knot conditions, so the spline through its samples is
// that cubic. Unsorted sites also show that each y stays paired with its x.
TEST(Spline, ReproducesACubicExactlyOnUnevenUnsortedSites) {
  const auto f = [](double t) { return 2 * t * t * t - t * t + 0.5 * t - 3; };
  const std::vector<double> x = {0.3, -1, 2, 0, 1.1, 4};
  std::vector<double> y;
  for (double t : x) y.push_back(f(t));
  const Spline s(x, y);
  // The range runs one unit past the outermost sites, -1 and 4, so extrapolation is compared as
  // well.
  for (double t = -2; t <= 5; t += 0.37) EXPECT_NEAR(s(t), f(t), 1e-10) << t;
}

TEST(Spline, TwoSitesGiveTheLineThreeTheParabola) {
  const std::vector<double> x2 = {1, 3}, y2 = {2, 6};
  // The line through (1, 2) and (3, 6) is y = 2t, giving 0 at t = 0 and 10 at t = 5, both outside
  // the sites.
  const Spline line(x2, y2);
  EXPECT_DOUBLE_EQ(line(0), 0);
  EXPECT_DOUBLE_EQ(line(2), 4);
  EXPECT_DOUBLE_EQ(line(5), 10);
  const std::vector<double> x3 = {-1, 0, 2}, y3 = {1, 0, 4};  // y = t^2
  const Spline parabola(x3, y3);
  for (double t : {-3.0, -0.5, 0.7, 1.5, 3.0}) EXPECT_NEAR(parabola(t), t * t, 1e-13) << t;
}

TEST(Spline, SharedParameterForSeveralComponents) {
  // An x/y curve through four points over their chord-length parameter.
  const std::vector<double> t = {0, 1, 2, 3.5};
  // The outer index selects the component, and each inner vector holds one value per parameter
  // site.
  const std::vector<std::vector<double>> xy = {{0, 1, 1, 0}, {0, 0, 1, 2}};
  const Spline curve(t, xy);
  ASSERT_EQ(curve.components(), 2u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_NEAR(curve(t[i], 0), xy[0][i], 1e-14);
    EXPECT_NEAR(curve(t[i], 1), xy[1][i], 1e-14);
  }
  const auto xs = curve.evaluate(std::vector<double>{0.5, NAN}, 0);
  // A NaN parameter yields NaN in its own slot of the result.
  EXPECT_TRUE(std::isnan(xs[1]));
}

TEST(Spline, RefusesRepeatedFewOrNonFiniteSites) {
  // The site 1 appears twice with different values, which no single-valued curve can satisfy.
  const std::vector<double> repeated = {0, 1, 1, 2}, y4 = {0, 1, 2, 3};
  EXPECT_THROW(Spline(repeated, y4), Error);
  // One site is too few, while two already give a line.
  const std::vector<double> one = {1}, y1 = {1};
  EXPECT_THROW(Spline(one, y1), Error);
  const std::vector<double> nan = {0, NAN}, y2 = {0, 1};
  EXPECT_THROW(Spline(nan, y2), Error);
  const std::vector<double> x3 = {0, 1, 2}, shortY = {0, 1};
  EXPECT_THROW(Spline(x3, shortY), Error);
}

}  // namespace
}  // namespace calvian::num
