#include "calc/area_clipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc/model_area.h"

namespace calvian::calc {
namespace {

// Data points filling the square [0, 10]².
struct SquareData {
  std::vector<double> x{0, 10, 10, 0, 5}, y{0, 0, 10, 10, 5};
};

Ring ring(std::vector<std::pair<double, double>> vertices) {
  Ring r;
  for (auto [x, y] : vertices) {
    r.x.push_back(x);
    r.y.push_back(y);
  }
  return r;
}

TEST(ModelArea, IsTheHullWithinTheBoundaryAndOutsideTheHoles) {
  const SquareData d;
  // An L-shaped boundary partly outside the hull, and a hole.
  const ModelArea area(d.x, d.y, {ring({{-5, -5}, {4, -5}, {4, 4}, {8, 4}, {8, 8}, {-5, 8}})},
                       {ring({{1, 5}, {2, 5}, {2, 6}, {1, 6}})});
  EXPECT_FALSE(area.empty());
  EXPECT_EQ(area.bounds().xmin, 0);
  EXPECT_EQ(area.bounds().xmax, 8);
  EXPECT_EQ(area.bounds().ymin, 0);
  EXPECT_EQ(area.bounds().ymax, 8);
  struct Probe {
    double x, y;
    bool in;
  };
  for (const Probe& p : {Probe{0, 0, true}, Probe{3, 3, true}, Probe{4, 2, true},
                         Probe{6, 2, false}, Probe{6, 5, true}, Probe{9, 5, false},
                         Probe{1.5, 5.5, false}, Probe{1, 5.5, false}, Probe{-1, 1, false}})
    EXPECT_EQ(area.contains(p.x, p.y), p.in) << p.x << ", " << p.y;
}

// Points computed on a slanted edge at survey coordinates round to either side of it; the box
// must still reach every corner of the hull.
TEST(ModelArea, BoxOfRotatedHullsAtSurveyCoordinatesReachesEveryCorner) {
  for (double angle : {0.37, 0.61, 1.13, 2.9}) {
    SCOPED_TRACE(angle);
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<double> x, y;
    for (auto [u, v] :
         {std::pair{0.0, 0.0}, {600.0, 0.0}, {600.0, 250.0}, {0.0, 250.0}, {310.0, 120.0}}) {
      x.push_back(431250.37 + c * u - s * v);
      y.push_back(4581730.81 + s * u + c * v);
    }
    const ModelArea area(x, y, {}, {});
    ASSERT_FALSE(area.empty());
    EXPECT_EQ(area.bounds().xmin, *std::min_element(x.begin(), x.end()));
    EXPECT_EQ(area.bounds().xmax, *std::max_element(x.begin(), x.end()));
    EXPECT_EQ(area.bounds().ymin, *std::min_element(y.begin(), y.end()));
    EXPECT_EQ(area.bounds().ymax, *std::max_element(y.begin(), y.end()));
  }
}

TEST(ModelArea, ReadsASelfCrossingBoundaryByTheEvenOddRule) {
  const SquareData d;
  // A bow tie: two triangles meeting at (5, 5).
  const ModelArea area(d.x, d.y, {ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, {});
  EXPECT_TRUE(area.contains(1, 5));
  EXPECT_TRUE(area.contains(9, 5));
  EXPECT_FALSE(area.contains(5, 1));
  EXPECT_FALSE(area.contains(5, 9));
}

TEST(ModelArea, IsEmptyForCollinearDataOrABoundaryAwayFromIt) {
  const std::vector<double> line{0, 1, 2};
  EXPECT_TRUE(ModelArea(line, line, {}, {}).empty());
  const SquareData d;
  EXPECT_TRUE(ModelArea(d.x, d.y, {ring({{20, 20}, {30, 20}, {30, 30}})}, {}).empty());
  EXPECT_TRUE(ModelArea(d.x, d.y, {}, {ring({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}})}).empty());
}

TEST(ClipToArea, CutsAtTheBorderAndKeepsUncutVerticesExactly) {
  const SquareData d;
  const ModelArea area(d.x, d.y, {}, {ring({{4, 4}, {6, 4}, {6, 6}, {4, 6}})});
  // A horizontal line through the hole and out of the hull on both sides.
  const std::vector<double> x{-2, 0.1 * 3, 5, 12}, y{5, 5, 5, 5};
  const std::vector<Polyline> pieces = clipToArea(area, x, y);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].x, (std::vector<double>{0, 0.1 * 3, 4}));
  EXPECT_EQ(pieces[1].x, (std::vector<double>{6, 10}));
}

// A line through two corners of a hole is cut exactly there, at the origin and at survey
// coordinates alike.
TEST(ClipToArea, CutsAtHoleCornersTheLinePassesThrough) {
  for (const auto& [ox, oy] : {std::pair{0.0, 0.0}, std::pair{431250.25, 4581730.5}}) {
    SCOPED_TRACE(ox);
    const std::vector<double> dx{0, 10, 10, 0, 5}, dy{0, 0, 10, 10, 5};
    std::vector<double> x, y;
    for (std::size_t k = 0; k < dx.size(); ++k) {
      x.push_back(ox + dx[k]);
      y.push_back(oy + dy[k]);
    }
    const ModelArea area(
        x, y, {}, {ring({{ox + 4, oy + 4}, {ox + 7, oy + 4}, {ox + 7, oy + 7}, {ox + 4, oy + 7}})});
    const std::vector<Polyline> pieces =
        clipToArea(area, std::vector<double>{ox + 2, ox + 9}, std::vector<double>{oy + 2, oy + 9});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].x.back(), ox + 4);
    EXPECT_EQ(pieces[1].x.front(), ox + 7);
  }
}

TEST(ClipToArea, JoinsTheTwoEndsOfACutClosedLine) {
  const SquareData d;
  const ModelArea area(d.x, d.y, {}, {});
  // A closed square ring starting inside, leaving the hull on the right.
  const std::vector<double> x{5, 12, 12, 5, 5}, y{2, 2, 8, 8, 2};
  const std::vector<Polyline> pieces = clipToArea(area, x, y);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].x, (std::vector<double>{10, 5, 5, 10}));
  EXPECT_EQ(pieces[0].y, (std::vector<double>{8, 8, 2, 2}));

  // Wholly inside, it stays closed and unchanged.
  const std::vector<double> cx{2, 3, 3, 2}, cy{2, 2, 3, 2};
  const std::vector<Polyline> inside = clipToArea(area, cx, cy);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].x, cx);
  EXPECT_EQ(inside[0].y, cy);
}

TEST(ClipToArea, KeepsEachPieceLevelBitForBit) {
  const SquareData d;
  const ModelArea area(d.x, d.y, {}, {});
  num::ContourMatrix cs;
  const double level = 0.1 * 7;
  cs.first = {level, -1, 5, 11};
  cs.second = {3, 1, 1, 1};
  const num::ContourMatrix clipped = clipToArea(area, cs);
  EXPECT_EQ(clipped.first, (std::vector<double>{level, 0, 5, 10}));
  EXPECT_EQ(clipped.second, (std::vector<double>{3, 1, 1, 1}));
  EXPECT_EQ(contourLevels(clipped), std::vector<double>{level});
}

}  // namespace
}  // namespace calvian::calc
