// The volume helper, run as the calling program runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "volume_exchange.h"

namespace calvian::calc::test {
namespace {

// NaN compares unequal to everything, itself included. The tables below put it in a data height,
// which is answered with a status, and in the order, which is answered with an error.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tilted plane of the exact cases and the level it is measured against.
constexpr double kA = 0.3, kB = 0.1, kC = 2, kLevel = 3.5;
// Less the level this is d = 0.3·x + 0.1·y − 1.5. Its zero line crosses all four regions, so each
// of them has both cut and fill.
double plane(double x, double y) {
  return kA * x + kB * y + kC;
}

// The request carries the drawn border, while the expected figures come from the clipped one. The
// two differ only for BeyondTheData.
struct Region {
  std::string name;
  Poly drawn;    // the border the user drew
  Poly clipped;  // that border cut to the data hull [0, 10]²
};

// The rings run counter-clockwise, which the shoelace sums of planeIntegral need to give a
// positive area. Square has area 64; Concave is the same square less a 2 by 5 notch, so 54.
std::vector<Region> regions() {
  const Poly square{{1, 9, 9, 1}, {1, 1, 9, 9}};
  const Poly triangle{{1, 9, 4}, {1, 2, 8}};
  const Poly concave{{1, 9, 9, 6, 6, 4, 4, 1}, {1, 1, 9, 9, 4, 4, 9, 9}};
  return {{"Square", square, square},
          {"Triangle", triangle, triangle},
          {"Concave", concave, concave},
          {"BeyondTheData", {{-5, 5, 5, -5}, {-5, -5, 5, 5}}, {{0, 5, 5, 0}, {0, 0, 5, 5}}}};
}

// The level is passed as text and must stay equal to kLevel, from which the expected values are
// computed. Method, order, rule and the request for cut areas keep their defaults until a test
// changes them.
VolumeSettings planeSettings(const Region& region) {
  VolumeSettings s;
  s.data = squareSurvey(120, plane);
  s.regionX = region.drawn.x;
  s.regionY = region.drawn.y;
  s.level = "3.5";
  return s;
}

// The clamp keeps the foot of the perpendicular on the segment: for (11, 1) and the segment (1, 1)
// to (9, 1), t = 80/64 = 1.25 becomes 1 and the distance is 2. The end points must differ, since
// the division is by the squared length.
double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// The index wraps, so the edge from the last vertex back to the first is tested too. The tolerance
// is a length in the units of the coordinates.
bool onBorder(const Poly& p, double x, double y) {
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const std::size_t j = (i + 1) % p.x.size();
    if (distanceToSegment(x, y, p.x[i], p.y[i], p.x[j], p.y[j]) <= 1e-9) return true;
  }
  return false;
}

// The area is signed: a clockwise ring counts as negative. Summing it over the pieces therefore
// also checks their direction.
double ringArea(const CutArea& a) {
  return polyArea({a.x, a.y});
}

class PlaneAgainstALevel : public ::testing::TestWithParam<Region> {};

// A plane leaves no room for approximation, so neither the surface method, the integration rule
// nor its order may move the result beyond rounding.
TEST_P(PlaneAgainstALevel, GivesThePrismVolumeAndCutAtEveryOrderRuleAndMethod) {
  const Region& region = GetParam();
  // For Square this is the area times d at the centroid (5, 5): 64 · 0.5 = 32. For BeyondTheData
  // it is 25 · (−0.5) = −12.5, so the net volume can be negative.
  const double volume = planeIntegral(region.clipped, kA, kB, kC - kLevel);
  // Only the part with d ≥ 0 is integrated, so the fill does not cancel against the cut as it does
  // in the net volume.
  const double cut =
      planeIntegral(clipHalfPlane(region.clipped, kA, kB, kC - kLevel), kA, kB, kC - kLevel);
  // The fill is cut − volume, so cut plus fill is 2 · cut − volume. Unlike the net volume this
  // cannot be negative or cancel to nearly nothing, which makes it fit to scale the tolerances.
  const double scale = 2 * cut - volume;  // ∫|d|
  VolumeSettings s = planeSettings(region);
  s.cutAreas = false;
  for (double method : {3.0, 1.0})
    for (double rule : {1.0, 2.0})
      for (double order : {1.0, 2.0, 5.0, 7.0}) {
        s.method = method;
        s.rule = rule;
        s.order = order;
        const VolumeAnswer a = runVolumes(s);
        // The settings are reused across the nested loops, so the trace is what tells which
        // combination failed.
        SCOPED_TRACE("method " + std::to_string(method) + " rule " + std::to_string(rule) +
                     " order " + std::to_string(order));
        ASSERT_EQ(a.firstLine, "OK");
        EXPECT_EQ(a.status, 1);
        // The sizes are asserted before indexing: the net volume comes first and the cut second.
        ASSERT_EQ(a.single.values.size(), 2u);
        EXPECT_NEAR(a.single.values[0], volume, 1e-9 * scale);
        EXPECT_NEAR(a.single.values[1], cut, 1e-9 * scale);
        ASSERT_EQ(a.vols.values.size(), 3u);
        EXPECT_NEAR(a.vols.values[2], cut - volume, 1e-9 * scale);  // the fill
      }
}

// The rings are checked vertex by vertex and then by total area. Either check alone would miss
// something: a missing piece has no wrong vertices, and the right total says nothing about where
// the borders run.
TEST_P(PlaneAgainstALevel, CutAreasEndOnTheLineWherePlaneMeetsLevelAtExactlyTheLevel) {
  const Region& region = GetParam();
  const Poly above = clipHalfPlane(region.clipped, kA, kB, kC - kLevel);
  VolumeSettings s = planeSettings(region);
  s.order = 7;
  for (double rule : {1.0, 2.0}) {
    s.rule = rule;
    const VolumeAnswer a = runVolumes(s);
    ASSERT_EQ(a.firstLine, "OK");
    ASSERT_EQ(a.cutAreas.rows, 3u);
    double area = 0;
    for (const CutArea& c : cutAreasOf(a.cutAreas)) {
      area += ringArea(c);
      for (std::size_t k = 0; k < c.x.size(); ++k) {
        // The comparison is exact on purpose: 3.5 is representable in binary, and the height has
        // to be the level itself, not a value interpolated on the terrain.
        EXPECT_EQ(c.z[k], kLevel);
        const double d = plane(c.x[k], c.y[k]) - kLevel;
        EXPECT_GE(d, -1e-12);
        // A vertex on neither line would be a leftover of the inner mesh or a wrongly placed cut.
        // The border meant here is the clipped one, since the drawn one may lie outside the data.
        EXPECT_TRUE(std::fabs(d) <= 1e-12 || onBorder(region.clipped, c.x[k], c.y[k]))
            << "vertex (" << c.x[k] << ", " << c.y[k] << ") is neither on the zero line nor on"
            << " the region's border";
      }
    }
    // Overlapping pieces would raise the sum and gaps would lower it.
    EXPECT_NEAR(area, polyArea(above), 1e-9 * polyArea(region.clipped)) << "rule " << rule;
  }
}

INSTANTIATE_TEST_SUITE_P(Regions, PlaneAgainstALevel, ::testing::ValuesIn(regions()),
                         [](const auto& info) { return info.param.name; });

TEST(TavropVolumes, PlaneAgainstAReferenceSurfaceIsExactAndCutAreasCarryTheReferenceHeights) {
  const auto reference = [](double x, double y) { return 0.1 * x - 0.2 * y + 4; };
  VolumeSettings s;
  s.data = squareSurvey(100, plane);
  s.regionX = {1, 9, 9, 1};
  s.regionY = {1, 1, 9, 9};
  s.referenceCode = 1;
  s.level = "[]";
  // Another seed and count put the reference points elsewhere than the survey points, apart from
  // the four corners, so the two surfaces do not share their inner vertices.
  s.reference = squareSurvey(30, reference, 11);
  s.order = 2;
  const Poly r{s.regionX, s.regionY};
  // d = 0.2·x + 0.3·y − 2
  const double volume = planeIntegral(r, 0.2, 0.3, -2);
  const double cut = planeIntegral(clipHalfPlane(r, 0.2, 0.3, -2), 0.2, 0.3, -2);
  for (double rule : {1.0, 2.0}) {
    s.rule = rule;
    const VolumeAnswer a = runVolumes(s);
    ASSERT_EQ(a.firstLine, "OK");
    // The net volume is 64 · (1 + 1.5 − 2) = 32. The cut is larger, since the region also has some
    // fill, and scales both tolerances.
    EXPECT_NEAR(a.single.values[0], volume, 1e-9 * cut);
    EXPECT_NEAR(a.single.values[1], cut, 1e-9 * cut);
    for (const CutArea& c : cutAreasOf(a.cutAreas))
      for (std::size_t k = 0; k < c.x.size(); ++k)
        EXPECT_NEAR(c.z[k], reference(c.x[k], c.y[k]), 1e-12);
  }
}

// The dam tool asks for the footprint of a dam face with terrain and face plane both negated:
// the cut areas are then where the plane lies above the terrain, and the vertices on the crest
// edge must carry the crest height. Each footprint is then measured with the plane as reference,
// a negative volume, the face's fill.
TEST(TavropVolumes, ADamFaceFootprintCarriesTheCrestHeightOnTheCrestEdge) {
  constexpr double kCrest = 100;
  // The face falls from 100 at x = 5 to 96 at x = 10, while the terrain rises from about 88 to
  // about 103. They meet near x = 8, so the footprint reaches from the crest edge to that line.
  const auto face = [](double x, double) { return kCrest - 0.8 * (x - 5); };
  const auto terrain = [](double x, double y) { return 88 + 3 * (x - 5) + 0.1 * y; };
  VolumeSettings s;
  s.data = squareSurvey(200, terrain);
  s.regionX = {5, 10, 10, 5};  // the crest edge from (5, 8) to (5, 2) is on its border
  s.regionY = {2, 0.5, 9.5, 8};
  s.referenceCode = 1;
  s.level = "[]";
  s.reference = s.data;
  for (std::size_t k = 0; k < s.data.x.size(); ++k) {
    // With both signs turned, data minus reference becomes face minus terrain. At (5, 5) that is
    // −88.5 + 100 = 11.5, so the ground under the face counts as cut.
    s.data.z[k] = -s.data.z[k];
    s.reference.z[k] = -face(s.reference.x[k], s.reference.y[k]);
  }
  for (double rule : {1.0, 2.0}) {
    s.rule = rule;
    const VolumeAnswer footprint = runVolumes(s);
    ASSERT_EQ(footprint.firstLine, "OK");
    const std::vector<CutArea> areas = cutAreasOf(footprint.cutAreas);
    ASSERT_FALSE(areas.empty());
    // Counts the vertices whose x is exactly 5. The later check for at least two keeps the height
    // test from passing because no vertex matched.
    int onCrest = 0;
    double fill = 0;
    for (const CutArea& a : areas) {
      for (std::size_t k = 0; k < a.x.size(); ++k)
        if (a.x[k] == 5) {
          ++onCrest;
          EXPECT_NEAR(-a.z[k], kCrest, 2.220446049250313e-12);
        }
      // A fresh request with the true signs uses the returned ring as its region. Terrain minus
      // face is negative there, so the net volume comes out as minus the fill.
      VolumeSettings wall;
      wall.data = squareSurvey(200, terrain);
      wall.rule = rule;
      wall.regionX = a.x;
      wall.regionY = a.y;
      wall.referenceCode = 1;
      wall.level = "[]";
      wall.reference = wall.data;
      for (std::size_t k = 0; k < wall.data.x.size(); ++k)
        wall.reference.z[k] = face(wall.reference.x[k], wall.reference.y[k]);
      wall.cutAreas = false;
      const VolumeAnswer v = runVolumes(wall);
      ASSERT_EQ(v.firstLine, "OK");
      fill += v.single.values[0];
    }
    EXPECT_GE(onCrest, 2);
    EXPECT_LT(fill, 0);
    // The negated run's cut and the sum over the separate pieces measure the same body by two
    // routes, so they must agree apart from the sign.
    EXPECT_NEAR(-fill, footprint.single.values[1], 1e-9 * footprint.single.values[1]);
  }
}

TEST(TavropVolumes, OfAParaboloidConvergeAsTheOrderRises) {
  // The cubic surface reproduces a paraboloid; a rule of degree 2 or more integrates it exactly.
  const auto bowl = [](double x, double y) { return (x - 5) * (x - 5) + (y - 5) * (y - 5); };
  VolumeSettings s;
  s.data = squareSurvey(150, bowl);
  s.method = 1;
  s.regionX = {1, 9, 9, 1};
  s.regionY = {1, 1, 9, 9};
  s.cutAreas = false;
  // ∫(x − 5)² from 1 to 9 is 2 · 4³/3 = 128/3. Multiplied by the width 8 and doubled for the y
  // term, that gives about 682.67.
  const double exact = 2 * 8 * 128.0 / 3;  // ∫∫ over [1, 9]², the level 0
  for (double rule : {1.0, 2.0}) {
    s.rule = rule;
    s.detail = 4;
    // Infinity lets the first order through the comparison with its predecessor.
    double previous = std::numeric_limits<double>::infinity();
    for (double order : {1.0, 2.0, 5.0, 7.0}) {
      s.order = order;
      const VolumeAnswer a = runVolumes(s);
      ASSERT_EQ(a.firstLine, "OK");
      const double error = std::fabs(a.single.values[0] - exact);
      // Once the errors are down to rounding they may rise and fall freely, so the bound never
      // drops below 1e-9 of the exact volume.
      EXPECT_LE(error, std::max(previous, 1e-9 * exact)) << "rule " << rule << " order " << order;
      if (order >= 2) {
        EXPECT_LE(error, 1e-9 * exact) << "rule " << rule << " order " << order;
      } else {
        // Order 1 has to miss by more than about 0.68. This shows that the order really reaches
        // the integration and that the higher orders do not pass by chance.
        EXPECT_GT(error, 1e-3 * exact) << "rule " << rule;
      }
      previous = error;
    }
  }
}

TEST(TavropVolumes, CutAreasAroundAPitAreCutIntoPiecesWithoutHoles) {
  const auto bowl = [](double x, double y) { return (x - 5) * (x - 5) + (y - 5) * (y - 5); };
  VolumeSettings s;
  s.data = squareSurvey(400, bowl);
  s.regionX = {1, 9, 9, 1};
  s.regionY = {1, 1, 9, 9};
  s.level = "4";  // the terrain lies below the level inside the circle of radius 2
  const VolumeAnswer a = runVolumes(s);
  ASSERT_EQ(a.firstLine, "OK");
  const std::vector<CutArea> areas = cutAreasOf(a.cutAreas);
  // The cut area is a ring around the pit, and a plain list of vertices cannot describe a hole, so
  // at least two pieces are expected.
  ASSERT_GE(areas.size(), 2u);
  double area = 0;
  for (const CutArea& c : areas) {
    EXPECT_GT(ringArea(c), 0);
    area += ringArea(c);
    // The pit's centre lies in no piece (even-odd test).
    bool inside = false;
    // j starts at the last vertex so that the closing edge is included. The strict test on one
    // side only makes a vertex at y = 5 count once for the two edges that share it.
    for (std::size_t i = 0, j = c.x.size() - 1; i < c.x.size(); j = i++)
      if ((c.y[i] > 5) != (c.y[j] > 5) &&
          5 < c.x[j] + (5 - c.y[j]) * (c.x[i] - c.x[j]) / (c.y[i] - c.y[j]))
        inside = !inside;
    EXPECT_FALSE(inside);
  }
  // The linear surface lies above the bowl, so its zero line runs a little inside the circle.
  EXPECT_NEAR(area, 64 - 4 * std::numbers::pi, 0.1 * 4 * std::numbers::pi);
}

// A smooth field whose volume over [1, 9]² above 10 is known in closed form.
double field(double x, double y) {
  return 10 + 2 * std::sin(x / 2) + 1.5 * std::cos(y / 3);
}
// The constant 10 cancels against the level. Each remaining term depends on one coordinate, so its
// integral is multiplied by the width 8 of the other; the sum is about 28.13.
double fieldVolume() {
  const double sx = -2 * (std::cos(4.5) - std::cos(0.5));     // ∫₁⁹ sin(x/2)
  const double cy = 3 * (std::sin(3.0) - std::sin(1.0 / 3));  // ∫₁⁹ cos(y/3)
  return 2 * sx * 8 + 1.5 * cy * 8;
}

TEST(TavropVolumes, KrigingBoundsContainTheTrueVolumeAndShrinkWithMoreData) {
  VolumeSettings s;
  s.mode = 2;
  s.method = 2;
  s.regionX = {1, 9, 9, 1};
  s.regionY = {1, 1, 9, 9};
  s.level = "10";
  s.order = 5;
  s.variogram = {"3", "8", "4", "0", "1", "0"};  // spherical, sill 3, range 8
  // squareSurvey puts the four corners first, so even the shortest prefix taken below has the
  // whole square as its hull.
  const Points all = squareSurvey(160, field, 21);
  double previous = std::numeric_limits<double>::infinity();
  for (std::size_t n : {20u, 40u, 80u, 160u}) {
    // Prefixes of one survey make the sets nested. With a fixed variogram, added points cannot
    // raise the kriging variance, which is why sigma can be compared from step to step;
    // independent samples would not guarantee that.
    s.data = {{all.x.begin(), all.x.begin() + long(n)},
              {all.y.begin(), all.y.begin() + long(n)},
              {all.z.begin(), all.z.begin() + long(n)}};
    const VolumeAnswer a = runVolumes(s);
    ASSERT_EQ(a.firstLine, "OK");
    ASSERT_EQ(a.status, 1);
    ASSERT_EQ(a.estimate.rows, 2u);
    const double lower = a.estimate.at(0, 0), estimate = a.estimate.at(0, 1),
                 upper = a.estimate.at(0, 2), sigma = a.deviation.at(0, 1);
    EXPECT_EQ(estimate, a.single.values[0]);
    // The bounds lie symmetrically at 1.96 sigma, the two-sided 95 % interval of a normal
    // distribution.
    EXPECT_NEAR(upper - estimate, 1.96 * sigma, 1e-9 * sigma);
    EXPECT_NEAR(estimate - lower, 1.96 * sigma, 1e-9 * sigma);
    EXPECT_LE(lower, fieldVolume()) << n << " points";
    EXPECT_GE(upper, fieldVolume()) << n << " points";
    EXPECT_LT(sigma, previous) << n << " points";
    EXPECT_GT(sigma, 0);
    // The cut's deviation is the same error per unit area over the cut area.
    EXPECT_GT(a.deviation.at(1, 0), 0);
    EXPECT_LE(a.deviation.at(1, 0), sigma);
    previous = sigma;
  }
}

TEST(TavropVolumes, TriangulatedMethodsHaveNoDeviationAndTheStandardModeFillsEveryBlock) {
  VolumeSettings s = planeSettings(regions()[0]);
  // Both modes describe the same problem, and the level set for mode 2 is again 3.5, so the same
  // expectations hold for both passes.
  for (int mode : {1, 2}) {
    s.mode = mode;
    s.cutAreas = false;
    // The advanced client writes the level as an integer field: exponent notation.
    if (mode == 2) s.level = "3.500000e+00";
    const VolumeAnswer a = runVolumes(s);
    ASSERT_EQ(a.firstLine, "OK");
    ASSERT_EQ(a.estimate.rows * a.estimate.columns, 6u);
    ASSERT_EQ(a.deviation.rows * a.deviation.columns, 6u);
    for (double sigma : a.deviation.values) EXPECT_EQ(sigma, 0);
    // With a deviation of zero the lower bound, the estimate and the upper bound coincide, so each
    // row repeats its single value three times, bit for bit.
    for (std::size_t row = 0; row < 2; ++row)
      for (std::size_t col = 0; col < 3; ++col)
        EXPECT_EQ(a.estimate.at(row, col), a.single.values[row]);
    EXPECT_NEAR(a.single.values[0], planeIntegral(regions()[0].clipped, kA, kB, kC - kLevel), 1e-9);
    EXPECT_TRUE(a.cutAreas.empty());
  }
}

TEST(TavropVolumes, KrigingWithoutAVariogramWarnsWithStatusFourAndStillAnswers) {
  VolumeSettings s = planeSettings(regions()[0]);
  s.method = 2;
  // The first two lines, sill and range, are not usable numbers. The answer marks this with status
  // 4 but still fills its blocks, unlike the statuses in the table below.
  s.variogram = {"NaN", "[]", "4", "0", "1", "1"};
  const VolumeAnswer a = runVolumes(s);
  ASSERT_EQ(a.firstLine, "OK");
  EXPECT_EQ(a.status, 4);
  ASSERT_EQ(a.single.values.size(), 2u);
  EXPECT_TRUE(std::isfinite(a.single.values[0]));
  EXPECT_FALSE(a.cutAreas.empty());
}

// The change is applied to a valid request over Square, so a case only states what it spoils.
struct StatusCase {
  std::string name;
  double status;
  std::function<void(VolumeSettings&)> change;
};

std::vector<StatusCase> statusCases() {
  return {
      {"UnequalDataLengths", 2, [](VolumeSettings& s) { s.data.y.pop_back(); }},
      {"UnknownMethod", 3, [](VolumeSettings& s) { s.method = 4; }},
      {"ReferenceOfUnequalLengths", 5,
       [](VolumeSettings& s) {
         s.referenceCode = 1;
         s.reference = {{0, 10, 0}, {0, 0, 10}, {1, 2}};
       }},
      {"TwoDataPoints", 6,
       [](VolumeSettings& s) {
         s.data = {{0, 10}, {0, 10}, {1, 2}};
       }},
      {"RegionAwayFromTheData", 7,
       [](VolumeSettings& s) {
         s.regionX = {20, 30, 30};
         s.regionY = {20, 20, 30};
       }},
      {"RegionCrossingItself", 7,
       [](VolumeSettings& s) {
         // The border runs (1, 1), (9, 9), (1, 9), (9, 1): its first and third edges cross at (5,
         // 5).
         s.regionX = {1, 9, 1, 9};
         s.regionY = {1, 9, 9, 1};
       }},
      {"RegionOfTwoVertices", 7,
       [](VolumeSettings& s) {
         s.regionX = {1, 9};
         s.regionY = {1, 9};
       }},
      {"EmptyRegion", 7,
       [](VolumeSettings& s) {
         s.regionX = {};
         s.regionY = {};
       }},
      {"NoLevel", 8, [](VolumeSettings& s) { s.level = "[]"; }},
      {"LevelNotGiven", 8, [](VolumeSettings& s) { s.level = "123412341234"; }},
      {"NaNLevel", 8, [](VolumeSettings& s) { s.level = "NaN"; }},
      {"TwoReferencePoints", 8,
       [](VolumeSettings& s) {
         // Too few reference points share status 8 with a missing level, whereas too few data
         // points have their own status 6.
         s.referenceCode = 1;
         s.reference = {{0, 10}, {0, 10}, {1, 2}};
       }},
      {"CollinearReference", 8,
       [](VolumeSettings& s) {
         s.referenceCode = 1;
         s.reference = {{0, 5, 10}, {0, 5, 10}, {1, 2, 3}};
       }},
      {"CollinearData", 9,
       [](VolumeSettings& s) {
         s.data = {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
       }},
      {"ThreePointsTwoDistinct", 9,
       [](VolumeSettings& s) {
         // Two of the three points share the position (10, 0) with different heights, so the count
         // suffices but no triangle can be formed.
         s.data = {{0, 10, 10}, {0, 0, 0}, {1, 2, 3}};
       }},
      {"NaNHeight", 10, [](VolumeSettings& s) { s.data.z[7] = kNaN; }},
      {"InfiniteReference", 10,
       [](VolumeSettings& s) {
         s.referenceCode = 1;
         s.reference = {{0, 10, 0}, {0, 0, 10}, {1, 2, std::numeric_limits<double>::infinity()}};
       }},
  };
}

class TavropVolumeStatus : public ::testing::TestWithParam<StatusCase> {};

// These requests can be read, so the first line is still OK and the refusal shows only in the
// status. runVolumes reads all five blocks and throws on anything left over, so the empty blocks
// must really be present.
TEST_P(TavropVolumeStatus, AnswersTheStatusWithFiveEmptyBlocks) {
  VolumeSettings s = planeSettings(regions()[0]);
  GetParam().change(s);
  for (int mode : {1, 2}) {
    s.mode = mode;
    const VolumeAnswer a = runVolumes(s);
    ASSERT_EQ(a.firstLine, "OK");
    EXPECT_EQ(a.status, GetParam().status);
    for (const Block* b : {&a.single, &a.vols, &a.estimate, &a.deviation, &a.cutAreas})
      EXPECT_EQ(b->rows + b->columns, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, TavropVolumeStatus, ::testing::ValuesIn(statusCases()),
                         [](const auto& info) { return info.param.name; });

struct Malformed {
  std::string name, request;
};

std::vector<Malformed> malformedVolumeRequests() {
  VolumeSettings s = planeSettings(regions()[0]);
  const std::string valid = volumeRequest(s);
  // Works on a copy, so one case's change does not carry over into the next.
  const auto changed = [&](const std::function<void(VolumeSettings&)>& change) {
    VolumeSettings t = s;
    change(t);
    return volumeRequest(t);
  };
  return {
      {"NoRequestFile", ""},
      {"OnlyCredentials", "user\rkey\r"},
      {"Truncated", valid.substr(0, valid.size() / 3)},
      {"UnknownMode", changed([](VolumeSettings& t) { t.mode = 3; })},
      {"WordInsteadOfNumber", "user\rkey\r1\r3\r0\rten\r"},
      {"CountBeyondTheEnd", "user\rkey\r1\r900\r1\r"},
      {"UnknownRule", changed([](VolumeSettings& t) { t.rule = 3; })},
      {"GridWithoutDetail", changed([](VolumeSettings& t) {
         t.rule = 2;
         t.detail = 0;
       })},
      {"NoOrder", changed([](VolumeSettings& t) { t.order = kNaN; })},
  };
}

class TavropVolumeMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(TavropVolumeMalformed, GivesAnErrorAnswerAndTheMarker) {
  ExchangeFolder folder;
  // An empty request stands for no file at all, not for a file of length zero.
  if (!GetParam().request.empty()) folder.write("TEMPORAL", GetParam().request);
  EXPECT_EQ(runHelperProgram("tavrop-volumenes", folder), 1);
  ASSERT_TRUE(folder.hasMarker());
  const std::string answer = folder.read("TEMPORAL");
  EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
  // The first line break must be the last character, so the answer is a single line. An empty
  // answer would pass here, as both sides wrap to the same value, but it fails the prefix check
  // above.
  EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
}

INSTANTIATE_TEST_SUITE_P(Requests, TavropVolumeMalformed,
                         ::testing::ValuesIn(malformedVolumeRequests()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace calvian::calc::test
