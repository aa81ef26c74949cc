/*
 * Checks filled contour bands by their areas, which are known without tracing any polygon. A
 * helper samples a function on an uneven grid at large survey coordinates, and the tests compare
 * band areas with a plane's exact strips, with the whole grid, and with the grid less the cells
 * around a NaN.
 */
#include "platform/numeric/contour_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/numeric/linspace.h"

namespace calvian::num {
namespace {

// Row-major samples over irregular, survey-sized axes.
struct Grid {
  std::vector<double> x, y, z;
};

// The fixed seed gives the same axes on every run, and steps of at least 1.5 in x and 1 in y keep
// them strictly ascending. `f` receives offsets from the base point, so its values stay small
// while the coordinates stay large.
Grid sampled(double (*f)(double, double)) {
  Grid g;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  double xv = 352100.37, yv = 6182040.12;
  for (int j = 0; j < 37; ++j) g.x.push_back(xv += 3 * u(rng));
  for (int i = 0; i < 23; ++i) g.y.push_back(yv += 2 * u(rng));
  for (double y : g.y)
    for (double x : g.x) g.z.push_back(f(x - 352100, y - 6182040));
  return g;
}

double gridArea(const Grid& g) {
  return (g.x.back() - g.x.front()) * (g.y.back() - g.y.front());
}

TEST(ContourBands, APlaneGivesBandsOfExactArea) {
  const Grid g = sampled([](double x, double) { return x; });
  // The levels are out of order and hold a NaN; sorted and without it they are 40, 55.5, 60 and
  // 90, which bound three bands. The first has area 15.5 * height.
  const ContourBands b = contourBands(g.x, g.y, g.z, {40, 60, 55.5, NAN, 90});
  ASSERT_EQ(b.bands.size(), 3u);
  const double height = g.y.back() - g.y.front();
  const double lows[] = {40, 55.5, 60}, highs[] = {55.5, 60, 90};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(b.bands[k].lower, lows[k]);
    EXPECT_EQ(b.bands[k].upper, highs[k]);
    EXPECT_NEAR(b.bands[k].area(), (highs[k] - lows[k]) * height, 1e-6 * height);
    EXPECT_GT(b.bands[k].polygons(), 0u);
    for (double x : b.bands[k].x) {
      // The slack of 1e-9 covers rounding, since neighbouring doubles near 352100 are about 6e-11
      // apart.
      EXPECT_GE(x - 352100, lows[k] - 1e-9);
      EXPECT_LE(x - 352100, highs[k] + 1e-9);
    }
  }
}

TEST(ContourBands, BandsCoveringEveryHeightTileTheGridAndSkipNaNCells) {
  Grid g = sampled([](double x, double y) { return std::sin(x / 9) * std::cos(y / 7) + x / 50; });
  // Levels 0.25 apart from -2 to 4 enclose the sampled heights, so the 24 bands together must fill
  // the grid without gap or overlap.
  const ContourBands all = contourBands(g.x, g.y, g.z, linspace(-2, 4, 25));
  double total = 0;
  for (const Band& band : all.bands) total += band.area();
  EXPECT_NEAR(total, gridArea(g), 1e-6 * gridArea(g));
  // A NaN node takes its four cells out of every band.
  const std::size_t nx = g.x.size();
  g.z[10 * nx + 20] = NAN;
  const ContourBands holed = contourBands(g.x, g.y, g.z, linspace(-2, 4, 25));
  double holedTotal = 0;
  for (const Band& band : holed.bands) holedTotal += band.area();
  // The node at column 20, row 10 is a corner of the cells between columns 19 and 21 and rows 9
  // and 11.
  const double cells = (g.x[21] - g.x[19]) * (g.y[11] - g.y[9]);
  EXPECT_NEAR(gridArea(g) - holedTotal, cells, 1e-6 * gridArea(g));
}

TEST(ContourBands, TooFewLevelsOrAFlatCellOnALevel) {
  const Grid g = sampled([](double, double) { return 5.0; });
  EXPECT_TRUE(contourBands(g.x, g.y, g.z, {1}).bands.empty());
  // A flat grid at a level belongs to the band above that level only.
  const ContourBands b = contourBands(g.x, g.y, g.z, {0, 5, 10});
  // Band 0 spans 0 to 5 and band 1 spans 5 to 10; counting the flat grid in both would double its
  // area.
  EXPECT_EQ(b.bands[0].area(), 0);
  EXPECT_NEAR(b.bands[1].area(), gridArea(g), 1e-6);
  // At the top level it belongs to the last band.
  const ContourBands top = contourBands(g.x, g.y, g.z, {0, 5});
  EXPECT_NEAR(top.bands[0].area(), gridArea(g), 1e-6);
}

}  // namespace
}  // namespace calvian::num
