#include "editor/dam_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/dam_vertical_face.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

const double kT0 = crestCrossingOffset(50);

// The signed distance of a point to the right of the axis A->B.
double rightOf(double ax, double ay, double bx, double by, double x, double y) {
  const double L = std::hypot(bx - ax, by - ay);
  return ((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / L;
}

TEST(DamGeometry, FacesStandOnTheCrestEdgesAndSlopeByTheirAngles) {
  const std::vector<double> ax{5036.37, 5044.81}, ay{7213.92, 7219.46};
  const DamValues v{6.2, 121.5, -30, 20};
  const DamBody b = damBody(ax, ay, v);
  EXPECT_NEAR(b.y1, 0, 1e-12);
  EXPECT_NEAR(b.y2, std::hypot(ax[1] - ax[0], ay[1] - ay[0]), 1e-9);
  for (const auto& [side, sign, angle] :
       {std::tuple{&b.right, 1.0, -30.0}, std::tuple{&b.left, -1.0, 20.0}}) {
    // The crest edge runs parallel to the axis at half the width on its side.
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(rightOf(ax[0], ay[0], ax[1], ay[1], side->edgeX[k], side->edgeY[k]), sign * 3.1,
                  1e-9);
    const FacePlane p = facePlane(*side);
    const double rise = 6.2 * std::tan(angle * std::numbers::pi / 180);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(p.at(side->rectX[i], side->rectY[i]), side->rectZ[i], 1e-9);
      const double out = rightOf(ax[0], ay[0], ax[1], ay[1], side->rectX[i], side->rectY[i]);
      EXPECT_NEAR(side->rectZ[i], 121.5 + (sign * out - 3.1) / 6.2 * rise, 1e-9);
    }
    EXPECT_FALSE(side->vertical());
  }
  EXPECT_TRUE(damBody(ax, ay, {6.2, 121.5, -90, -89.999}).right.vertical());
  EXPECT_FALSE(damBody(ax, ay, {6.2, 121.5, -90, -89.999}).left.vertical());
}

TEST(DamGeometry, BandsTakeTheirLimitsAsTheFaceSays) {
  // Local coordinates for d = 2 on an axis of length 10: y in (-4, 14).
  const XYData local{{1, 9.999, 10, 0.999, -1, -9.999, -10, 3, 3, 3},
                     {5, 5, 5, 5, 5, 5, 5, -3.999, -4, 14}};
  EXPECT_EQ(bandPoints(local, 2, 0, 10, true), (std::vector<std::size_t>{0, 1, 7}));
  EXPECT_EQ(bandPoints(local, 2, 0, 10, false), (std::vector<std::size_t>{4, 5}));
}

TEST(DamGeometry, AFaceRegionNeedsBandPointsOffTheCrestEdge) {
  const std::vector<double> ax{5036.37, 5044.81}, ay{7213.92, 7219.46};
  const DamBody b = damBody(ax, ay, {2, 100, -45, -45});
  const DamSide& s = b.right;
  // Three points beyond the edge, one of them twice.
  const std::vector<double> x{s.edgeX[0] + 3.1, s.edgeX[1] + 2.2, s.edgeX[1] + 2.2},
      y{s.edgeY[0] - 1.7, s.edgeY[1] - 1.3, s.edgeY[1] - 1.3};
  const auto region = faceRegion(x, y, {0, 1, 2}, s);
  ASSERT_TRUE(region);
  ASSERT_EQ(region->size(), 5u);
  EXPECT_EQ(region->x.front(), region->x.back());
  EXPECT_NE(std::find(region->x.begin(), region->x.end(), s.edgeX[0]), region->x.end());
  EXPECT_NE(std::find(region->x.begin(), region->x.end(), s.edgeX[1]), region->x.end());
  EXPECT_FALSE(faceRegion(x, y, {}, s));
  // A point on the crest edge's own line leaves no area.
  const std::vector<double> onLine{s.edgeX[0] + 2 * (s.edgeX[1] - s.edgeX[0])},
      onLineY{s.edgeY[0] + 2 * (s.edgeY[1] - s.edgeY[0])};
  EXPECT_FALSE(faceRegion(onLine, onLineY, {0}, s));
}

TEST(DamGeometry, TheCrestIsTheHullOfTheVerticesAtCrestHeight) {
  const double tol = 2.5e-12;
  std::vector<DamBlock> blocks{{{1, 2, 2, 1.5}, {0, 0, 3, 1}, {50, 50 + 2e-12, 49, 49.5}},
                               {{0, 0.5}, {3, 2.6}, {50 - 1e-12, 50}}};
  const auto hull = crestHull(blocks, 50, tol);
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->x, (std::vector<double>{0, 1, 2, 0.5, 0}));
  EXPECT_EQ(hull->y, (std::vector<double>{3, 0, 0, 2.6, 3}));
  EXPECT_FALSE(atCrestHeight(50 + 3e-12, 50, tol));
  // Fewer than three, repeated or collinear crest vertices make no crest.
  EXPECT_FALSE(crestHull({{{1, 2}, {0, 0}, {50, 50}}}, 50, tol));
  EXPECT_FALSE(crestHull({{{1, 1, 1}, {0, 0, 0}, {50, 50, 50}}}, 50, tol));
  EXPECT_FALSE(crestHull({{{1, 2, 3}, {1, 2, 3}, {50, 50, 50}}}, 50, tol));
  EXPECT_FALSE(crestHull({}, 50, tol));
}

// The tolerance follows what the heights are computed from: at survey coordinates a unit in the
// last place of a coordinate is 5e-10 to 9e-10 m, near the origin far less; one geometry gives
// the same crest at both.
TEST(DamGeometry, TheCrestToleranceScalesWithTheCoordinatesAndTheSlope) {
  const double e = 2668147.71 - 5036.37, n = 6480172.33 - 7213.92;
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{e, n}}) {
    SCOPED_TRACE(dx);
    const std::vector<double> ax{5036.37 + dx, 5044.81 + dx}, ay{7213.92 + dy, 7219.46 + dy};
    const DamValues v{6.2, 2121.5, -30, -45};
    const DamBody b = damBody(ax, ay, v);
    const double tol = crestHeightTolerance(b, v.cota, ax, ay);
    const double ulp = std::nextafter(ay[0], INFINITY) - ay[0];
    // Above the rounding of a height computed there, far below any real height difference.
    EXPECT_GT(tol, 4 * ulp);
    EXPECT_GT(tol, 4 * (std::nextafter(v.cota, INFINITY) - v.cota));
    EXPECT_LT(tol, 1e-6);
    // Crest-edge vertices whose heights rounding has moved by a few units there are found, a
    // vertex a millimetre lower is not.
    const DamSide& r = b.right;
    const DamSide& l = b.left;
    std::vector<DamBlock> blocks{
        {{r.edgeX[0], r.edgeX[1], r.edgeX[1] + 1},
         {r.edgeY[0], r.edgeY[1], r.edgeY[1]},
         {v.cota + 3 * ulp, v.cota - 2 * ulp, v.cota - 1e-3}},
        {{l.edgeX[0], l.edgeX[1]}, {l.edgeY[0], l.edgeY[1]}, {v.cota - ulp, v.cota + ulp}}};
    const auto hull = crestHull(blocks, v.cota, tol);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->size(), 5u);
  }
}

TEST(DamGeometry, BlocksRoundTripAndABadHeaderIsRefused) {
  const std::vector<DamBlock> blocks{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{10}, {11}, {12}}};
  const val::Value v = blocksValue(blocks);
  ASSERT_EQ(v.cols(), 6u);
  EXPECT_EQ(v.number(1, 0), 3);
  EXPECT_EQ(v.number(1, 4), 1);
  const auto back = blocksOf(v);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].z, blocks[0].z);
  EXPECT_EQ(back[1].x, blocks[1].x);
  EXPECT_TRUE(blocksOf(val::Value()).empty());
  for (double n : {4.0, 0.0, 1.5})
    EXPECT_THROW(blocksOf(val::Value::matrix(3, 3, {0, n, 0, 1, 2, 3, 4, 5, 6})), Error) << n;
}

// Heights along an edge of 100 samples from (1000.5, 2000.25) to (1099.5, 2049.75).
EdgeSamples samples(double (*h)(int)) {
  EdgeSamples s;
  for (int i = 0; i < 100; ++i) {
    s.x.push_back(1000.5 + i);
    s.y.push_back(2000.25 + 0.5 * i);
    s.h.push_back(h(i));
  }
  return s;
}

TEST(DamVerticalFace, PanelsCoverTheStretchesAtOrBelowTheCrest) {
  struct Case {
    const char* what;
    double (*h)(int);
    std::size_t panels;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {"above all along", [](int) { return 60.0; }, 0, {}},
      {"below all along", [](int i) { return 40.0 + 0.01 * i; }, 1, {102}},
      {"one dip", [](int i) { return i >= 30 && i < 60 ? 45.0 : 55.0; }, 1, {34}},
      {"two dips",
       [](int i) { return (i >= 10 && i < 20) || (i >= 70 && i < 75) ? 45.0 : 55.0; },
       2,
       {14, 9}},
      {"equal counts as below", [](int i) { return i == 50 ? 50.0 : 51.0; }, 1, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto panels = verticalPanels(samples(c.h), 50);
    ASSERT_EQ(panels.size(), c.panels);
    for (std::size_t k = 0; k < panels.size(); ++k) {
      const DamBlock& p = panels[k];
      ASSERT_EQ(p.x.size(), c.sizes[k]);
      // Closed at the crest height over the run's last and first point.
      const std::size_t n = p.x.size();
      EXPECT_EQ(p.z[n - 1], 50);
      EXPECT_EQ(p.z[n - 2], 50);
      EXPECT_EQ(p.x[n - 1], p.x[0]);
      EXPECT_EQ(p.x[n - 2], p.x[n - 3]);
      for (std::size_t i = 0; i + 2 < n; ++i) EXPECT_LE(p.z[i], 50 + kT0) << i;
    }
  }
  // The whole edge: from its first end to its second.
  const auto whole = verticalPanels(samples([](int) { return 10.0; }), 50);
  EXPECT_EQ(whole[0].x.front(), 1000.5);
  EXPECT_EQ(whole[0].x[99], 1099.5);
  // One dip: bounded by the two crossings, each within t0 of the crest.
  const auto dip =
      verticalPanels(samples([](int i) { return i >= 30 && i < 60 ? 45.0 : 55.0; }), 50);
  EXPECT_NEAR(dip[0].x.front(), 1000.5 + 29.5, 1e-9);
  EXPECT_NEAR(dip[0].z.front(), 50, kT0 * 1.01);
  EXPECT_LT(dip[0].z.front(), 50);
  EXPECT_NEAR(dip[0].x[31], 1000.5 + 59.5, 1e-9);
  EXPECT_NEAR(dip[0].z[31], 50, kT0 * 1.01);

  // A crest high above the sea: the crossing points still lie above and below it, so the dip
  // gives the panel it gives at 50.
  const auto high =
      verticalPanels(samples([](int i) { return i >= 30 && i < 60 ? 2995.0 : 3005.0; }), 3000);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_EQ(high[0].x.size(), 34u);
  EXPECT_LT(high[0].z.front(), 3000);
  EXPECT_LT(high[0].z[31], 3000);
}

TEST(DamVerticalFace, EdgeEndsOutsideTheDataTakeTheNearestDataPoint) {
  // Irregular points with heights x + y / 2, whose hull leaves out both edge ends.
  TerrainData d;
  const double pts[][2] = {{10.3, 20.1}, {14.7, 19.6}, {15.2, 24.9}, {9.8, 25.3},
                           {12.4, 22.2}, {13.1, 23.8}, {11.2, 21.4}};
  for (const auto& p : pts) {
    d.x.push_back(p[0]);
    d.y.push_back(p[1]);
    d.z.push_back(p[0] + p[1] / 2);
  }
  for (int method : {1, 3}) {
    SCOPED_TRACE(method);
    const EdgeSamples s = sampleEdge({8.0, 17.0}, {22.0, 23.0}, d, method, val::Value());
    ASSERT_EQ(s.x.size(), 100u);
    EXPECT_EQ(s.x.back(), 17.0);
    EXPECT_EQ(s.h.front(), 10.3 + 20.1 / 2);
    EXPECT_EQ(s.h.back(), 15.2 + 24.9 / 2);
    EXPECT_NEAR(s.h[50], s.x[50] + s.y[50] / 2, method == 3 ? 1e-9 : 1e-6);
  }
}

}  // namespace
}  // namespace calvian::editor
