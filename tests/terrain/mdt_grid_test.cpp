// The terrain model's grid without windows: nodes from the view and the detail, the model area,
// the gaps, the reference grid, the methods and what keeps inputs from making a model.
#include "kriging/mdt_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace calvian::terrain {
namespace {

// Positions below are offsets from this origin, so the tests run at the size of real map
// coordinates, where rounding is coarser than near zero.
constexpr double X0 = 352100.37, Y0 = 6182040.12;

// Reads three comma-separated numbers a line, with "nan" for a missing value. A header or a blank
// line would make std::stod throw. A file that can't be opened gives no rows, which the count at
// the end of the scipy test catches.
std::vector<std::array<double, 3>> readCsv(const std::string& name) {
  std::ifstream in(std::string(CALVIAN_FIXTURES) + "/terrain/" + name);
  std::vector<std::array<double, 3>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::array<double, 3> r{};
    std::stringstream s(line);
    std::string cell;
    for (double& v : r) {
      std::getline(s, cell, ',');
      v = cell == "nan" ? NAN : std::stod(cell);
    }
    rows.push_back(r);
  }
  return rows;
}

// Irregular survey points of a smooth hill over a 400 x 200 m area, with a repeated place.
MdtInputs hill(int n, unsigned seed = 5) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  MdtInputs in;
  for (int i = 0; i < n; ++i) {
    const double x = X0 + 400 * u(rng), y = Y0 + 200 * u(rng);
    in.X.push_back(x);
    in.Y.push_back(y);
    in.Z.push_back(812.4 + 14 * std::sin((x - X0) / 37) * std::cos((y - Y0) / 21));
  }
  // Point 3 is repeated whole, height included, so the result holds n + 1 points and n must be at
  // least 4.
  in.X.push_back(in.X[3]);
  in.Y.push_back(in.Y[3]);
  in.Z.push_back(in.Z[3]);
  // The order is x min, x max, y min, y max. The margins of 20 m and 10 m keep the data inside the
  // view.
  in.view = {X0 - 20, X0 + 420, Y0 - 10, Y0 + 210};
  return in;
}

// The expected counts follow from a step of the y span divided by the detail. For 100.5 x 41 at
// detail 20 the step is 2.05, so x holds 49 whole steps, 50 nodes, and the last lies at 100.45.
// For 440 x 220 at detail 80 the step is 2.75, which gives 161 x 81.
TEST(MdtGridTest, NodesFollowTheViewAndTheDetail) {
  struct Case {
    std::array<double, 4> view;
    double detail;
    std::size_t nx, ny;
  } cases[] = {
      {{0, 100, 0, 40}, 20, 51, 21},    // the span divides exactly: 21 nodes
      {{0, 100.5, 0, 41}, 20, 50, 21},  // it does not: the last node stays inside
      {{X0, X0 + 440, Y0, Y0 + 220}, 20, 41, 21},
      {{X0, X0 + 440, Y0, Y0 + 220}, 80, 161, 81},
  };
  for (const Case& c : cases) {
    MdtInputs in = hill(40);
    in.view = c.view;
    in.detail = c.detail;
    const MdtGrid g = mdtGrid(in);
    EXPECT_EQ(g.ValoresX.size(), c.nx) << c.view[1];
    EXPECT_EQ(g.ValoresY.size(), c.ny) << c.view[3];
    EXPECT_EQ(g.ValoresX.front(), c.view[0]);
    EXPECT_LE(g.ValoresX.back(), c.view[1]);
    EXPECT_LE(g.ValoresY.back(), c.view[3]);
    // Rows follow y and columns follow x, the layout the other tests index by.
    EXPECT_EQ(g.ZI.rows(), static_cast<Eigen::Index>(c.ny));
    EXPECT_EQ(g.ZI.cols(), static_cast<Eigen::Index>(c.nx));
  }
}

TEST(MdtGridTest, LinearHeightsEqualScipyOnTheSameNodes) {
  MdtInputs in;
  for (const auto& p : readCsv("mdt_linear_points.csv")) {
    in.X.push_back(p[0]);
    in.Y.push_back(p[1]);
    in.Z.push_back(p[2]);
  }
  in.method = 3;
  const auto expected = readCsv("mdt_linear_scipy.csv");
  Eigen::VectorXd xq(static_cast<Eigen::Index>(expected.size())), yq(xq.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    xq[static_cast<Eigen::Index>(k)] = expected[k][0];
    yq[static_cast<Eigen::Index>(k)] = expected[k][1];
  }
  const Eigen::VectorXd z = modelHeights(in, xq, yq);
  int compared = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // Places where the expected height is NaN are left out, so this test says nothing about the
    // edge of the hull.
    if (std::isnan(expected[k][2])) continue;
    EXPECT_NEAR(z[static_cast<Eigen::Index>(k)], expected[k][2], 1e-12) << k;
    ++compared;
  }
  // Keeps the test from passing on an empty or mostly NaN fixture.
  EXPECT_GT(compared, 600);
}

TEST(MdtGridTest, NodesOutsideTheHullTheBoundaryAndInHolesAreNaNInBothGrids) {
  for (int method : {1, 3}) {
    MdtInputs in = hill(300);
    in.method = method;
    in.reference = {MdtReference::Level, 700.0, {}, {}, {}};
    // A boundary that cuts the hull at a slant, and two holes.
    in.boundary =
        Ring{{X0 + 30, X0 + 390, X0 + 350, X0 + 10}, {Y0 + 5, Y0 + 25, Y0 + 195, Y0 + 170}};
    in.holes = {
        Ring{{X0 + 100, X0 + 140, X0 + 120}, {Y0 + 60, Y0 + 62, Y0 + 110}},
        Ring{{X0 + 250, X0 + 300, X0 + 300, X0 + 250}, {Y0 + 100, Y0 + 100, Y0 + 140, Y0 + 140}}};
    const MdtGrid g = mdtGrid(in);
    // The flags are one flat vector in column order: node (i, j) is at j * rows + i.
    const std::vector<bool> area = modelArea(g.ValoresX, g.ValoresY, in);
    int inside = 0;
    for (Eigen::Index j = 0; j < g.ZI.cols(); ++j)
      for (Eigen::Index i = 0; i < g.ZI.rows(); ++i) {
        const double x = g.ValoresX[std::size_t(j)], y = g.ValoresY[std::size_t(i)];
        const bool inArea = area[std::size_t(j * g.ZI.rows() + i)];
        EXPECT_EQ(std::isnan(g.ZI(i, j)), !inArea);
        EXPECT_EQ(std::isnan(g.ZIref(i, j)), !inArea);
        if (inArea) {
          ++inside;
          EXPECT_EQ(g.ZIref(i, j), 700.0);
          // Checked against plain coordinates because modelArea alone could be wrong in the same
          // way as the grid. This is the rectangular hole; the next line uses the boundary's
          // extreme x values, 10 and 390.
          EXPECT_FALSE(x > X0 + 250 && x < X0 + 300 && y > Y0 + 100 && y < Y0 + 140);
          EXPECT_FALSE(x < X0 + 10 || x > X0 + 390);
        }
      }
    EXPECT_GT(inside, 200);
    EXPECT_TRUE(g.hasModelArea());
    EXPECT_EQ(g.tipo, method);
  }
}

TEST(MdtGridTest, AZoomedViewCoversOnlyTheVisibleAreaWithEveryPointInTheModel) {
  MdtInputs in = hill(200);
  in.method = 3;
  // A 100 x 50 m window in the middle of the 400 x 200 m survey. The points outside it still shape
  // the heights, as the test below for NaN needs.
  in.view = {X0 + 150, X0 + 250, Y0 + 80, Y0 + 130};
  const MdtGrid g = mdtGrid(in);
  EXPECT_EQ(g.ValoresX.front(), X0 + 150);
  EXPECT_LE(g.ValoresX.back(), X0 + 250);
  // The whole visible area lies inside the data's hull: no NaN.
  EXPECT_FALSE(g.ZI.array().isNaN().any());
  // A view holding none of the data has no model area.
  in.view = {X0 + 1000, X0 + 1100, Y0, Y0 + 50};
  // The view starts 600 m beyond the easternmost data, so none of its nodes can be in the model.
  EXPECT_FALSE(mdtGrid(in).hasModelArea());
}

TEST(MdtGridTest, AReferenceLayerCoveringPartOfTheModelTakesTheNearestHeightBeyondIt) {
  MdtInputs in = hill(200);
  in.method = 3;
  in.reference.kind = MdtReference::Surface;
  in.reference.x = {X0 + 10, X0 + 120, X0 + 60, X0 + 100};
  in.reference.y = {Y0 + 10, Y0 + 15, Y0 + 90, Y0 + 70};
  in.reference.z = {500, 510, 520, 530};
  const MdtGrid g = mdtGrid(in);
  double lo = INFINITY, hi = -INFINITY;
  for (Eigen::Index k = 0; k < g.ZIref.size(); ++k) {
    const double v = g.ZIref.data()[k];
    // The reference has gaps just where the model has them, even though the layer covers only a
    // small part of it.
    EXPECT_EQ(std::isnan(v), std::isnan(g.ZI.data()[k]));
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  // Linear interpolation and nearest heights both stay within the layer's own 500 to 530; a method
  // that overshoots or extrapolates would not.
  EXPECT_GE(lo, 500);
  EXPECT_LE(hi, 530);
  // Far from the layer the nearest reference point (X0+120, Y0+15) or (X0+100, Y0+70) decides.
  const Eigen::VectorXd far = referenceHeights(in.reference, Eigen::VectorXd::Constant(1, X0 + 390),
                                               Eigen::VectorXd::Constant(1, Y0 + 20));
  // From (390, 20) the point at (120, 15) is about 270 m away and the one at (100, 70) about 294
  // m, so 510 wins. The equality is exact because a nearest height is taken over unchanged.
  EXPECT_EQ(far[0], 510);
}

TEST(MdtGridTest, KrigingPassesTheVariogramShapeAndReproducesItsData) {
  MdtInputs in = hill(60);
  // Drops the repeated point that hill() appends, leaving 60 separate places for the kriging
  // system.
  in.X.pop_back(), in.Y.pop_back(), in.Z.pop_back();
  in.method = 2;
  in.variogram = {40.0, 90.0, 11, 0, "monom   ", 1.5, std::nullopt};  // model 11 needs b
  // One node on a data point.
  in.view = {in.X[7] - 200, in.X[7] + 200, in.Y[7] - 100, in.Y[7] + 100};
  in.detail = 20;
  const MdtGrid g = mdtGrid(in);
  ASSERT_TRUE(g.hasModelArea());
  // Asks at the point's exact coordinates instead of reading the node, whose position may carry
  // rounding from the steps.
  const Eigen::VectorXd at = modelHeights(in, Eigen::VectorXd::Constant(1, in.X[7]),
                                          Eigen::VectorXd::Constant(1, in.Y[7]));
  EXPECT_NEAR(at[0], in.Z[7], 1e-6);
  for (Eigen::Index k = 0; k < g.ZI.size(); ++k) {
    if (!std::isnan(g.ZI.data()[k])) {
      EXPECT_TRUE(std::isfinite(g.ZI.data()[k]));
    }
  }
}

TEST(MdtGridTest, ProblemsAreFoundBeforeAnyWork) {
  // The valid case from which the reference variants further down are copied.
  const MdtInputs good = hill(30);
  EXPECT_EQ(mdtProblem(good), MdtProblem::None);
  MdtInputs none;
  EXPECT_EQ(mdtProblem(none), MdtProblem::NoData);
  MdtInputs line;
  // The points lie on y = 2x, so they form no triangle, whatever their heights.
  line.X = {X0, X0 + 1, X0 + 2, X0 + 3};
  line.Y = {Y0, Y0 + 2, Y0 + 4, Y0 + 6};
  line.Z = {1, 2, 3, 4};
  EXPECT_EQ(mdtProblem(line), MdtProblem::DataOnALine);
  // With the point hill() repeats, this is six over the limit. The same points pass with method 3,
  // since the limit applies to kriging only.
  MdtInputs many = hill(static_cast<int>(kMaxKrigingPoints) + 5);
  many.method = 2;
  EXPECT_EQ(mdtProblem(many), MdtProblem::TooManyForKriging);
  many.method = 3;
  EXPECT_EQ(mdtProblem(many), MdtProblem::None);
  MdtInputs twoRef = good;
  twoRef.reference = {MdtReference::Surface, 0, {X0, X0 + 5}, {Y0, Y0 + 5}, {1, 2}};
  EXPECT_EQ(mdtProblem(twoRef), MdtProblem::ReferenceOnALine);
  // Only the kind changes. The two points stay in the reference, but a level does not use them.
  twoRef.reference.kind = MdtReference::Level;
  EXPECT_EQ(mdtProblem(twoRef), MdtProblem::None);
}

}  // namespace
}  // namespace calvian::terrain
