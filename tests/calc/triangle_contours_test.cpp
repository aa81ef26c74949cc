#include "calc/triangle_contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace calvian::calc {
namespace {

// Twice the signed area of a closed line: positive when it runs counter-clockwise.
double signedArea2(const num::ContourPiece& p) {
  double s = 0;
  for (std::size_t k = 0; k + 1 < p.x.size(); ++k)
    s += (p.x[k] - p.x[0]) * (p.y[k + 1] - p.y[0]) - (p.x[k + 1] - p.x[0]) * (p.y[k] - p.y[0]);
  return s;
}

struct Cone {
  std::vector<double> x, y, z;
};

// A peak of height 10 over an irregular ring of points at height 0.
Cone cone() {
  Cone c{{0.1}, {-0.05}, {10}};
  for (double angle : {0.0, 1.1, 2.0, 3.3, 4.1, 5.2}) {
    c.x.push_back(std::cos(angle));
    c.y.push_back(std::sin(angle));
    c.z.push_back(0);
  }
  return c;
}

TEST(TriangleContours, CloseRoundAPeakWithTheHigherGroundOnTheLeft) {
  const Cone c = cone();
  const num::Triangulation tri(c.x, c.y);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Repeats and NaN levels count once; a level at the peak or at the foot touches no triangle
  // on both sides and draws nothing.
  const auto pieces =
      num::contourPieces(triangleContours(tri, c.z, std::vector<double>{2.5, nan, 10, 0, 2.5}));
  ASSERT_EQ(pieces.size(), 1u);
  const num::ContourPiece& p = pieces[0];
  EXPECT_EQ(p.level, 2.5);
  ASSERT_TRUE(p.closed());
  EXPECT_EQ(p.x.size(), 7u);  // one point on each of the six spokes, the first repeated
  EXPECT_GT(signedArea2(p), 0);
  for (std::size_t k = 0; k < p.x.size(); ++k) {
    // On the spoke from the peak to a foot point, three quarters of the way down.
    const double fx = (p.x[k] - 0.1) / 0.75 + 0.1, fy = (p.y[k] + 0.05) / 0.75 - 0.05;
    EXPECT_NEAR(std::hypot(fx, fy), 1, 1e-12);
  }
}

TEST(TriangleContours, LinesAcrossAPlaneEndOnTheHullAndPassThroughPointsAtTheLevel) {
  // z = x over scattered points, some of them exactly at the level 0.5.
  std::mt19937 random(4);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> x{0, 1, 1, 0, 0.5, 0.5}, y{0, 0, 1, 1, 0.3, 0.8};
  for (int k = 0; k < 40; ++k) {
    x.push_back(u(random));
    y.push_back(u(random));
  }
  const num::Triangulation tri(x, y);
  const auto pieces = num::contourPieces(triangleContours(tri, x, std::vector<double>{0.5, 0.25}));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].level, 0.25);  // ascending
  for (const num::ContourPiece& p : pieces) {
    EXPECT_FALSE(p.closed());
    // From the top edge down to the bottom one: the higher x lies on the left.
    EXPECT_EQ(p.y.front(), 1);
    EXPECT_EQ(p.y.back(), 0);
    for (std::size_t k = 0; k < p.x.size(); ++k) {
      EXPECT_NEAR(p.x[k], p.level, 1e-15);
      if (k > 0) {
        EXPECT_LT(p.y[k], p.y[k - 1]);  // no point twice
      }
    }
  }
  // The points at the level are vertices of its line, exactly.
  for (double py : {0.3, 0.8}) {
    bool found = false;
    for (std::size_t k = 0; k < pieces[1].x.size(); ++k)
      found |= pieces[1].x[k] == 0.5 && pieces[1].y[k] == py;
    EXPECT_TRUE(found) << py;
  }
}

}  // namespace
}  // namespace calvian::calc
