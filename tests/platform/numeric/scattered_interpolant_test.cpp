#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "platform/numeric/biharmonic_interpolant.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/triangulation.h"
#include "platform/numeric/vertex_gradients.h"
#include "test_points.h"
#include "thread_counts.h"

namespace calvian::num {
namespace {

using Surface = std::function<double(double, double)>;

std::vector<double> sample(const testing::Scatter& s, const Surface& f) {
  std::vector<double> z;
  for (std::size_t i = 0; i < s.x.size(); ++i) z.push_back(f(s.x[i], s.y[i]));
  return z;
}

// Scattered points in the unit square with its four corners, so the hull is the square.
testing::Scatter squareData(std::size_t n, unsigned seed) {
  auto s = testing::randomPoints(n, seed);
  for (double cx : {0.0, 1.0}) {
    for (double cy : {0.0, 1.0}) {
      s.x.push_back(cx);
      s.y.push_back(cy);
    }
  }
  return s;
}

// Largest difference from f over the grid nodes, all of which must be defined.
double gridError(const ScatteredInterpolant& k, const Surface& f, const std::vector<double>& xg,
                 const std::vector<double>& yg) {
  const auto z = k.evaluateGrid(xg, yg);
  double worst = 0;
  for (std::size_t i = 0; i < yg.size(); ++i) {
    for (std::size_t j = 0; j < xg.size(); ++j) {
      const double v = z[i * xg.size() + j];
      if (std::isnan(v)) return INFINITY;
      worst = std::max(worst, std::abs(v - f(xg[j], yg[i])));
    }
  }
  return worst;
}

const Surface kPlane = [](double x, double y) { return 2.5 * x - 1.25 * y + 3; };
const Surface kQuadratic = [](double x, double y) { return x * x + 0.5 * x * y - y * y; };

TEST(ScatteredInterpolants, PlaneIsReproducedByLinearAndCubicInsideTheHull) {
  const auto data = squareData(300, 3);
  const auto z = sample(data, kPlane);
  const Triangulation tri(data.x, data.y);
  const auto xg = linspace(0, 1, 37), yg = linspace(0, 1, 41);
  EXPECT_LT(gridError(LinearInterpolant(tri, z), kPlane, xg, yg), 1e-13);
  EXPECT_LT(gridError(CubicInterpolant(tri, z), kPlane, xg, yg), 1e-12);
}

TEST(ScatteredInterpolants, BiharmonicPassesThroughItsDataAndFollowsAPlaneBetweenThem) {
  const auto data = squareData(150, 4);
  const auto z = sample(data, kPlane);
  const BiharmonicInterpolant v4(data.x, data.y, z);
  const auto back = v4.evaluate(data.x, data.y);
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(back[i], z[i], 1e-9);
  // The spline has no polynomial part (G w = z alone fixes it), so between the data a plane is
  // followed to within a small fraction of its range (3.75 here), not to the last bit.
  const auto xg = linspace(0, 1, 21), yg = linspace(0, 1, 21);
  const double error = gridError(v4, kPlane, xg, yg);
  EXPECT_LT(error, 0.01 * 3.75);
  EXPECT_GT(error, 1e-9);
}

TEST(ScatteredInterpolants, GradientsAreExactForQuadraticData) {
  const auto data = squareData(200, 5);
  const auto z = sample(data, kQuadratic);
  const Triangulation tri(data.x, data.y);
  const auto g = estimateGradients(tri, z);
  for (std::size_t i = 0; i < z.size(); ++i) {
    EXPECT_NEAR(g[i][0], 2 * data.x[i] + 0.5 * data.y[i], 1e-8) << i;
    EXPECT_NEAR(g[i][1], 0.5 * data.x[i] - 2 * data.y[i], 1e-8) << i;
  }
}

TEST(ScatteredInterpolants, CubicFollowsAQuadraticCloserThanLinear) {
  const auto data = squareData(400, 6);
  const auto z = sample(data, kQuadratic);
  const Triangulation tri(data.x, data.y);
  const auto xg = linspace(0, 1, 50), yg = linspace(0, 1, 50);
  const double linear = gridError(LinearInterpolant(tri, z), kQuadratic, xg, yg);
  const double cubic = gridError(CubicInterpolant(tri, z), kQuadratic, xg, yg);
  EXPECT_LT(cubic, 1e-10);  // Clough-Tocher with exact gradients reproduces quadratics
  EXPECT_GT(linear, 1e-4);
  EXPECT_LT(cubic, linear);
}

TEST(ScatteredInterpolants, CubicGivesTheGradientOfAQuadraticInsideAndOnTheHull) {
  const auto data = squareData(300, 9);
  const auto z = sample(data, kQuadratic);
  const Triangulation tri(data.x, data.y);
  const CubicInterpolant cubic(tri, z);
  // Every triangle at its centroid, at a point of each edge and at a corner.
  const std::array<std::array<double, 3>, 5> places = {
      {{1 / 3.0, 1 / 3.0, 1 / 3.0}, {0, 0.3, 0.7}, {0.6, 0, 0.4}, {0.25, 0.75, 0}, {1, 0, 0}}};
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    const auto& v = tri.triangle(int(t));
    for (const auto& w : places) {
      double x = 0, y = 0;
      for (int k = 0; k < 3; ++k) {
        x += w[k] * data.x[v[k]];
        y += w[k] * data.y[v[k]];
      }
      const auto [value, dx, dy] = cubic.valueAndGradient(int(t), w);
      EXPECT_NEAR(value, kQuadratic(x, y), 1e-10);
      EXPECT_NEAR(dx, 2 * x + 0.5 * y, 1e-8);
      EXPECT_NEAR(dy, 0.5 * x - 2 * y, 1e-8);
    }
  }
}

TEST(ScatteredInterpolants, TriangleKernelsAreNaNOutsideTheHullAndExactAtDataPoints) {
  const std::vector<double> x = {0, 1, 0, 1, 0.4}, y = {0, 0, 1, 1, 0.3};
  const std::vector<double> z = {1, 2, 3, 4, 7};
  const Triangulation tri(x, y);
  const LinearInterpolant linear(tri, z);
  const CubicInterpolant cubic(tri, z);
  for (const ScatteredInterpolant* k : {static_cast<const ScatteredInterpolant*>(&linear),
                                        static_cast<const ScatteredInterpolant*>(&cubic)}) {
    EXPECT_TRUE(std::isnan((*k)(1.5, 0.5)));
    EXPECT_TRUE(std::isnan((*k)(0.5, std::nextafter(1.0, 2.0))));
    EXPECT_TRUE(std::isnan((*k)(NAN, 0.5)));
    EXPECT_FALSE(std::isnan((*k)(0.5, 1.0)));  // on the hull
    const auto back = k->evaluate(x, y);
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(back[i], z[i]);
  }
}

TEST(ScatteredInterpolants, DegenerateTriangulationGivesNaNEverywhere) {
  const std::vector<double> x = {0, 1, 2}, y = {0, 1, 2}, z = {1, 2, 3};
  const Triangulation tri(x, y);
  const LinearInterpolant linear(tri, z);
  const CubicInterpolant cubic(tri, z);
  EXPECT_TRUE(std::isnan(linear(1, 1)));
  EXPECT_TRUE(std::isnan(cubic(1, 1)));
}

TEST(ScatteredInterpolants, NearestTakesTheClosestPointEverywhereLowestIndexOnTies) {
  const std::vector<double> x = {0, 2, 0, 2}, y = {0, 0, 2, 2}, z = {10, 20, 30, 40};
  const NearestInterpolant nearest(x, y, z);
  EXPECT_EQ(nearest(0.1, 0.2), 10);
  EXPECT_EQ(nearest(5, 5), 40);    // far outside the hull
  EXPECT_EQ(nearest(1, 1), 10);    // all four equally near
  EXPECT_EQ(nearest(1, 2.5), 30);  // 2 and 3 equally near
  EXPECT_TRUE(std::isnan(nearest(NAN, 1)));
}

TEST(ScatteredInterpolants, GridFastPathEqualsPointwiseEvaluation) {
  const auto data = testing::randomPoints(500, 9);
  const auto z = sample(data, [](double x, double y) { return std::sin(4 * x) * std::cos(3 * y); });
  const Triangulation tri(data.x, data.y);
  const auto xg = linspace(-0.1, 1.1, 61), yg = linspace(-0.1, 1.1, 47);
  std::vector<double> qx, qy;
  for (double y : yg) {
    for (double x : xg) {
      qx.push_back(x);
      qy.push_back(y);
    }
  }
  const LinearInterpolant linear(tri, z);
  const CubicInterpolant cubic(tri, z);
  const NearestInterpolant nearest(data.x, data.y, z);
  for (const ScatteredInterpolant* k : {static_cast<const ScatteredInterpolant*>(&linear),
                                        static_cast<const ScatteredInterpolant*>(&cubic),
                                        static_cast<const ScatteredInterpolant*>(&nearest)}) {
    const auto grid = k->evaluateGrid(xg, yg);
    const auto points = k->evaluate(qx, qy);
    ASSERT_EQ(grid.size(), points.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
      if (std::isnan(points[i])) {
        EXPECT_TRUE(std::isnan(grid[i])) << i;
      } else {
        EXPECT_NEAR(grid[i], points[i], 1e-12) << i;
      }
    }
  }
}

// Grid rows keep the answers of a walk along the row, bit for bit, also where the nodes lie on
// data points and on the edges between them: a surveyed lattice whose lines the grid follows,
// with its cells' centres on the diagonals, an irregular fringe and a repeated point.
TEST(ScatteredInterpolants, GridRowsAnswerAsAWalkAlongTheRow) {
  testing::Scatter data;
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 15; ++j) {
      data.x.push_back(431200.0 + 2.0 * i);
      data.y.push_back(4581700.0 + 2.0 * j);
    }
  }
  const auto fringe = testing::randomPoints(120, 21, 431190.0, 431260.0, 4581690.0, 4581740.0);
  data.x.insert(data.x.end(), fringe.x.begin(), fringe.x.end());
  data.y.insert(data.y.end(), fringe.y.begin(), fringe.y.end());
  data.x.push_back(data.x[40]);
  data.y.push_back(data.y[40]);
  const auto z = sample(data, [](double x, double y) {
    return 0.01 * (x - 431200.0) * (y - 4581700.0) + std::sin(0.3 * (x - 431200.0));
  });
  const Triangulation tri(data.x, data.y);
  const LinearInterpolant linear(tri, z);
  const CubicInterpolant cubic(tri, z);
  // Whole metres: every lattice point, edge midpoint and cell centre is a node exactly.
  std::vector<double> xg, yg;
  for (int k = 0; k <= 80; ++k) xg.push_back(431185.0 + k);
  for (int k = 0; k <= 50; ++k) yg.push_back(4581695.0 + k);
  xg[7] = NAN;
  const auto linearGrid = linear.evaluateGrid(xg, yg);
  const auto cubicGrid = cubic.evaluateGrid(xg, yg);
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
  };
  for (std::size_t i = 0; i < yg.size(); ++i) {
    int cursor = -1;
    for (std::size_t j = 0; j < xg.size(); ++j) {
      const int t = tri.findTriangle(xg[j], yg[i], cursor);
      double linearWant = NAN, cubicWant = NAN;
      if (t >= 0) {
        const auto w = tri.barycentric(t, xg[j], yg[i]);
        const auto& v = tri.triangle(t);
        linearWant = w[0] * z[v[0]] + w[1] * z[v[1]] + w[2] * z[v[2]];
        cubicWant = cubic.valueAndGradient(t, w)[0];
      }
      EXPECT_TRUE(same(linearGrid[i * xg.size() + j], linearWant)) << i << " " << j;
      EXPECT_TRUE(same(cubicGrid[i * xg.size() + j], cubicWant)) << i << " " << j;
    }
  }
}

// Each interpolant built and asked on 1, 2 and 8 threads gives the same bits: the cubic one's
// vertex gradients (blocks of 4096 vertices), the spline's matrix (a column each), the query
// blocks of 2048 points and the grid rows. Survey coordinates with repeated shots and query
// points along a crooked line in and out of the hull.
TEST(ScatteredInterpolants, EveryKindGivesTheSameBitsOnAnyThreadCount) {
  std::mt19937_64 rng(57);
  std::uniform_real_distribution<double> u(0, 1);
  testing::Scatter data;
  for (int i = 0; i < 9500; ++i) {
    data.x.push_back(431200 + 800 * u(rng) + 60 * std::sin(i * 0.013));
    data.y.push_back(4581700 + 500 * std::sqrt(u(rng)));
    if (i % 700 == 0) data.x.push_back(data.x.back()), data.y.push_back(data.y.back());
  }
  const auto z = sample(data, [](double x, double y) {
    return 640 + 0.02 * (x - 431200) - 0.013 * (y - 4581700) + 4 * std::sin((x - 431200) / 37);
  });
  std::vector<double> qx, qy;
  for (int k = 0; k < 7000; ++k) {
    qx.push_back(431150 + 0.13 * k + 25 * std::sin(k * 0.071));
    qy.push_back(4581690 + 520 * std::fmod(k * 0.6180339887, 1.0));
  }
  qx[4100] = NAN;
  const auto xg = linspace(431180, 432070, 90), yg = linspace(4581690, 4582210, 70);
  // The spline solves a dense system: a few hundred of the points.
  const std::vector<double> fewX(data.x.begin(), data.x.begin() + 600),
      fewY(data.y.begin(), data.y.begin() + 600), fewZ(z.begin(), z.begin() + 600);
  using Make = std::function<std::unique_ptr<ScatteredInterpolant>(const Triangulation&)>;
  const struct {
    const char* name;
    Make make;
  } kinds[] = {
      {"linear", [&](const Triangulation& t) { return std::make_unique<LinearInterpolant>(t, z); }},
      {"cubic", [&](const Triangulation& t) { return std::make_unique<CubicInterpolant>(t, z); }},
      {"nearest",
       [&](const Triangulation&) { return std::make_unique<NearestInterpolant>(data.x, data.y, z); }},
      {"biharmonic", [&](const Triangulation&) {
         return std::make_unique<BiharmonicInterpolant>(fewX, fewY, fewZ);
       }}};
  const auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b;
    for (double d : v) b.push_back(std::bit_cast<std::uint64_t>(d));
    return b;
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::uint64_t> firstPoints, firstGrid;
    for (unsigned threads : calvian::testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const calvian::testing::ScopedThreadCount pool(threads);
      const Triangulation tri(data.x, data.y);
      const std::unique_ptr<ScatteredInterpolant> k = kind.make(tri);
      const auto points = bits(k->evaluate(qx, qy)), grid = bits(k->evaluateGrid(xg, yg));
      if (firstPoints.empty()) firstPoints = points, firstGrid = grid;
      EXPECT_TRUE(points == firstPoints);
      EXPECT_TRUE(grid == firstGrid);
    }
  }
}

}  // namespace
}  // namespace calvian::num
