#include "platform/numeric/inpolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::num {
namespace {

// A 10 x 10 square with a square hole [4, 6] x [4, 6], rings separated by NaN; the outer ring
// repeats its first vertex, the hole does not.
const std::vector<double> kX = {0, 10, 10, 0, 0, NAN, 4, 4, 6, 6};
const std::vector<double> kY = {0, 0, 10, 10, 0, NAN, 4, 6, 6, 4};

TEST(InPolygon, SquareWithHoleTableOfCases) {
  struct Case {
    double x, y;
    bool in, on;
  };
  const std::vector<Case> cases = {
      {1, 1, true, false},      // inside
      {5, 5, false, false},     // in the hole
      {0, 0, true, true},       // outer vertex
      {10, 5, true, true},      // outer edge
      {4, 4, true, true},       // hole vertex
      {5, 6, true, true},       // hole edge
      {-1, 5, false, false},    // left of everything
      {11, 5, false, false},    // right of everything
      {5, 10.5, false, false},  // above
      {2, 4, true, false},      // level with a hole vertex
      {2, 0, true, true},       // on the bottom edge
      {NAN, 5, false, false},
  };
  const Polygon polygon(kX, kY);
  for (const Case& c : cases) {
    const PolygonTest t = polygon.test(c.x, c.y);
    EXPECT_EQ(t.in, c.in) << c.x << "," << c.y;
    EXPECT_EQ(t.on, c.on) << c.x << "," << c.y;
  }
}

TEST(InPolygon, OnEdgeDetectionIsExactForSlantedEdges) {
  const std::vector<double> x = {0, 3, 0}, y = {0, 1, 3};
  const Polygon polygon(x, y);
  // 0.3 * 10 == 3 and 0.1 * 10 == 1 are not exact in binary, but (1.5, 0.5) is exactly on the
  // edge (0, 0)-(3, 1), and one unit in the last place above it is inside, below it outside.
  EXPECT_TRUE(polygon.test(1.5, 0.5).on);
  const PolygonTest above = polygon.test(1.5, std::nextafter(0.5, 1.0));
  EXPECT_TRUE(above.in);
  EXPECT_FALSE(above.on);
  const PolygonTest below = polygon.test(1.5, std::nextafter(0.5, 0.0));
  EXPECT_FALSE(below.in);
  EXPECT_FALSE(below.on);
}

TEST(InPolygon, VectorFormMatchesThePreparedPolygon) {
  const std::vector<double> qx = {1, 5, 10, 4.5}, qy = {1, 5, 10, 6};
  const InPolygonResult r = inpolygon(qx, qy, kX, kY);
  EXPECT_EQ(r.in, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(r.on, (std::vector<bool>{false, false, true, true}));
}

TEST(InPolygon, ManyEdgesUseBandsConsistently) {
  // A fine circle: the band index must not lose edges.
  std::vector<double> x, y;
  for (int i = 0; i < 1000; ++i) {
    x.push_back(std::cos(2 * M_PI * i / 1000));
    y.push_back(std::sin(2 * M_PI * i / 1000));
  }
  const Polygon polygon(x, y);
  for (int i = -50; i <= 50; ++i) {
    const double v = i / 50.0 * 0.99;
    EXPECT_TRUE(polygon.test(0, v).in) << v;
    EXPECT_TRUE(polygon.test(v, 0).in) << v;
    EXPECT_FALSE(polygon.test(1.01, v).in) << v;
  }
  EXPECT_TRUE(polygon.test(x[250], y[250]).on);
}

}  // namespace
}  // namespace calvian::num
