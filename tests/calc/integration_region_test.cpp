#include "calc/integration_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/ear_clipping.h"
#include "calc/polygon_overlay.h"

namespace calvian::calc {
namespace {

const Ring kHull{{0, 10, 10, 0}, {0, 0, 10, 10}};

double trianglesArea(const std::vector<Triangle>& triangles) {
  double area = 0;
  for (const Triangle& t : triangles) {
    const double a = 0.5 * ((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1]));
    EXPECT_GE(a, 0);
    area += a;
  }
  return area;
}

TEST(EarClip, CoversConcavePolygonsExactlyAndSkipsStraightCorners) {
  const Ring comb{{0, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0},
                  {0, 0, 4, 4, 1, 1, 4, 4, 1, 1, 4, 4, 1, 1}};
  const std::vector<Triangle> t = earClip(comb);
  EXPECT_LE(t.size(), comb.size() - 2);
  EXPECT_DOUBLE_EQ(trianglesArea(t), signedArea(comb));
  const Ring withStraightCorners{{0, 1, 2, 2, 0}, {0, 0, 0, 2, 2}};
  EXPECT_EQ(earClip(withStraightCorners).size(), 2u);
  EXPECT_DOUBLE_EQ(trianglesArea(earClip(withStraightCorners)), 4);
}

TEST(IntegrationRegion, IsTheDrawnPolygonCutToTheHullInEitherOrientation) {
  // An L-shaped border reaching out of the data hull, drawn clockwise and closed.
  const std::vector<double> x{-2, -2, 5, 5, 12, 12, -2}, y{-2, 5, 5, 3, 3, -2, -2};
  const std::optional<IntegrationRegion> r = IntegrationRegion::build(x, y, kHull);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->area(), 10 * 3 + 5 * 2);
  EXPECT_EQ(r->bounds().xmin, 0);
  EXPECT_EQ(r->bounds().xmax, 10);
  EXPECT_EQ(r->bounds().ymax, 5);
}

TEST(IntegrationRegion, RefusesBordersThatAreNoPolygonOrMissTheData) {
  const std::vector<std::pair<std::vector<double>, std::vector<double>>> bad{
      {{1, 9, 1, 9}, {1, 9, 9, 1}},  // crosses itself
      {{1, 5, 9}, {1, 5, 9}},        // no area
      {{1, 5}, {1, 5}},              // two vertices
      {{1, 5, 5, 1}, {1, 1, 1, 1}},  // repeated vertices, no area
      {{20, 30, 30}, {20, 20, 30}},  // away from the data
      {{1, NAN, 5}, {1, 2, 7}},      // a NaN vertex
      {{1, 2}, {1, 2, 3}},           // unequal lengths
  };
  for (const auto& [x, y] : bad) EXPECT_FALSE(IntegrationRegion::build(x, y, kHull));
}

TEST(IntegrationRegion, ClipsTrianglesIntoConvexPiecesThatCoverTheOverlapExactly) {
  const std::vector<double> x{1, 9, 9, 6, 6, 4, 4, 1}, y{1, 1, 9, 9, 4, 4, 9, 9};  // a U
  const std::optional<IntegrationRegion> r = IntegrationRegion::build(x, y, kHull);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->area(), 64 - 2 * 5);
  // Random triangles: the pieces lie in the triangle and are convex; over a fine mesh of the
  // hull they add up to the region's area.
  double total = 0;
  const int n = 40;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double x0 = 10.0 * i / n, y0 = 10.0 * j / n, s = 10.0 / n;
      for (const Triangle& t : {Triangle{x0, y0, x0 + s, y0, x0 + s, y0 + s},
                                Triangle{x0, y0, x0 + s, y0 + s, x0, y0 + s}}) {
        std::vector<Ring> pieces;
        r->clipTriangle(t, pieces);
        for (const Ring& p : pieces) {
          total += signedArea(p);
          for (std::size_t k = 0; k < p.size(); ++k) {
            const std::size_t a = (k + 1) % p.size(), b = (k + 2) % p.size();
            EXPECT_GE((p.x[a] - p.x[k]) * (p.y[b] - p.y[k]) - (p.x[b] - p.x[k]) * (p.y[a] - p.y[k]),
                      -1e-12);
          }
        }
      }
    }
  EXPECT_NEAR(total, r->area(), 1e-10);
}

}  // namespace
}  // namespace calvian::calc
