/*
 * Holds KrigingDual to KrigingSurface, which serves as the reference for heights and for the
 * variance at a point, over generated surveys with fixed seeds. Block variances have no such
 * reference and are checked by their order: above zero and below the variance at the block's
 * centre. The last test repeats factorisation, heights and a block variance on several thread
 * counts and compares the raw bytes.
 */
#include "calc/kriging_dual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "calc/kriging_surface.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

DataPoints scattered(int n, unsigned seed = 4) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 100);
  DataPoints p;
  for (int k = 0; k < n; ++k) {
    p.x.push_back(2000 + u(random));
    p.y.push_back(7000 + u(random));
    p.z.push_back(50 + std::sin(p.x.back() / 9) * 3 + p.y.back() / 400);
  }
  return p;
}

// P sets the drift: 0 is kriging without one, and the tests go up to 2.
terrain::VariogramRecord spherical(double P) {
  terrain::VariogramRecord v;
  v.model = 4;
  v.Sill = 4;
  v.Range = 45;
  v.P = P;
  v.Polin = "legendre";
  return v;
}

TEST(KrigingDual, GivesTheHeightsOfTheKrigingSurfaceWithAndWithoutDrift) {
  const DataPoints p = scattered(80);
  // The last query falls exactly on data point 7, where the distance to a data point is zero.
  const std::vector<double> xq{2010.5, 2050, 2099, p.x[7]}, yq{7020, 7063.25, 7001, p.y[7]};
  for (double P : {0.0, 1.0, 2.0}) {
    const KrigingEstimate reference = KrigingSurface(p, spherical(P)).at(xq, yq);
    const KrigingDual dual(p, spherical(P));
    const std::vector<double> z = dual.heights(xq, yq);
    for (std::size_t k = 0; k < xq.size(); ++k) {
      EXPECT_NEAR(z[k], reference.z[k], 1e-9) << "P " << P;
      // A single height and the same query in a batch may differ by rounding only.
      EXPECT_NEAR(dual.height(xq[k], yq[k]), z[k], 1e-12);
    }
  }
}

TEST(KrigingDual, BlockVarianceOfOnePointIsItsKrigingVarianceAndFallsWithTheBlock) {
  const DataPoints p = scattered(60);
  const KrigingDual dual(p, spherical(0));
  const std::vector<double> xq{2044.4}, yq{7055.5}, w{1};
  const KrigingEstimate point = KrigingSurface(p, spherical(0)).at(xq, yq);
  EXPECT_NEAR(dual.blockVariance(xq, yq, w), point.variance[0], 1e-9);
  // A data point is known exactly.
  EXPECT_NEAR(dual.blockVariance(std::vector<double>{p.x[3]}, std::vector<double>{p.y[3]}, w), 0,
              1e-9);
  // The mean over a block is known better than the height at its centre.
  std::vector<double> bx, by, bw;
  // Ten by ten points 6 apart run from 2020 to 2074 and from 7030 to 7084, so their centre is
  // (2047, 7057), the point that the block is compared with.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      bx.push_back(2020 + 6 * i);
      by.push_back(7030 + 6 * j);
      bw.push_back(1);
    }
  const double centre = dual.blockVariance(std::vector<double>{2047}, std::vector<double>{7057}, w);
  const double block = dual.blockVariance(bx, by, bw);
  EXPECT_GT(block, 0);
  EXPECT_LT(block, centre);
}

// The factorisation of a system large enough to be split, the chunks of query points and the
// sums of a block: the same bits on any thread count.
TEST(KrigingDual, IsTheSameOnAnyThreadCount) {
  const DataPoints p = scattered(700, 11);
  std::vector<double> xq, yq, bx, by, bw;
  for (int k = 0; k < 2300; ++k) {
    xq.push_back(2000.3 + 0.0437 * k + 7 * std::sin(k * 0.61));
    yq.push_back(7000.7 + 99.0 * std::fmod(k * 0.618034, 1.0));
  }
  for (int k = 0; k < 400; ++k) {
    bx.push_back(2031 + 0.07 * k + std::cos(k * 1.3));
    by.push_back(7042 + 0.05 * k - std::sin(k * 0.7));
    // The weights cycle through 1, 2 and 3, so a weight paired with the wrong point would change
    // the sum.
    bw.push_back(1 + (k % 3));
  }
  std::vector<double> first;
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    // The thread count is set before the kriging is built, so that the constructor runs under it
    // as well as the queries.
    const testing::ScopedThreadCount pool(threads);
    const KrigingDual dual(p, spherical(1));
    std::vector<double> got = dual.heights(xq, yq);
    got.push_back(dual.blockVariance(bx, by, bw));
    if (first.empty()) first = got;
    ASSERT_EQ(got.size(), first.size());
    // The bytes are compared because a tolerance would hide sums added in another order.
    EXPECT_EQ(std::memcmp(got.data(), first.data(), got.size() * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace calvian::calc
