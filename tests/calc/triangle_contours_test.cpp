#include "calc/triangle_contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "thread_counts.h"
#include "uneven_site.h"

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

// A contour line as a list of the bits of its points, a closed one starting at its least point:
// the same line whichever triangle it was traced from.
std::pair<double, std::vector<std::uint64_t>> lineBits(const num::ContourPiece& p) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> points;
  for (std::size_t k = 0; k < p.x.size(); ++k)
    points.push_back({std::bit_cast<std::uint64_t>(p.x[k]), std::bit_cast<std::uint64_t>(p.y[k])});
  if (p.closed()) {
    points.pop_back();
    std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
  }
  std::vector<std::uint64_t> bits;
  for (const auto& [x, y] : points) bits.insert(bits.end(), {x, y});
  return {p.level, bits};
}

// The lines over a triangulation made in strips side by side are those over the one made whole,
// bit for bit, in another order: an uneven site surveyed at map coordinates, partly on a grid whose
// every four neighbours share a circle.
TEST(TriangleContours, OverATriangulationMadeInStripsAreTheLinesOverOneMadeWhole) {
  if (!num::stripsBuilt()) GTEST_SKIP() << "built with CGAL's plain types: no strips";
  std::vector<double> x, y, z;
  std::mt19937 rng(61);
  std::uniform_real_distribution<double> u(0, 1);
  const auto shot = [&](double px, double py) {
    x.push_back(512000 + px), y.push_back(4399000 + py), z.push_back(test::unevenGround(px, py));
  };
  for (int k = 0; k < 9000; ++k) shot(300 * u(rng), 200 * u(rng) * (0.6 + 0.4 * u(rng)));
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 40; ++j) shot(150 + 1.5 * i, 120 + 1.5 * j);
  std::vector<double> levels;
  for (double level = 120; level < 145; level += 0.5) levels.push_back(level);
  // The lines, and the first triangle's corners.
  std::array<std::array<int, 3>, 2> firstTriangle;
  const auto lines = [&](std::size_t stripPoints) {
    num::setStripPoints(stripPoints);
    num::setStripsAlways(true);
    const testing::ScopedThreadCount pool(3);
    const num::Triangulation tri(x, y);
    num::setStripPoints(0);
    num::setStripsAlways(false);
    firstTriangle[stripPoints == std::size_t(-1)] = tri.triangle(0);
    std::vector<std::pair<double, std::vector<std::uint64_t>>> out;
    for (const num::ContourPiece& p : num::contourPieces(triangleContours(tri, z, levels)))
      out.push_back(lineBits(p));
    return out;
  };
  const std::size_t made = num::stripTriangulations();
  auto inStrips = lines(400);
  ASSERT_EQ(num::stripTriangulations(), made + 1);
  auto whole = lines(std::size_t(-1));
  ASSERT_GT(whole.size(), 50u);
  // The lines may come in the same order from triangles numbered otherwise: the numbering itself
  // tells the strips from the whole.
  EXPECT_NE(firstTriangle[0], firstTriangle[1]) << "the strips number the triangles alike";
  std::sort(inStrips.begin(), inStrips.end());
  std::sort(whole.begin(), whole.end());
  EXPECT_TRUE(inStrips == whole);
}

}  // namespace
}  // namespace calvian::calc
