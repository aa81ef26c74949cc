#include "platform/numeric/point_buckets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/nearest_neighbours.h"
#include "test_points.h"

namespace calvian::num {
namespace {

using testing::Scatter;

// Survey-like points: a coarse lattice (ties everywhere between grid-aligned queries),
// repeated positions, a dense cluster and two outliers.
Scatter surveyWithTies() {
  Scatter s;
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> lattice(0, 40);
  for (int i = 0; i < 1500; ++i) {
    s.x.push_back(1000 + 2.5 * lattice(rng));
    s.y.push_back(-300 + 2.5 * lattice(rng));
  }
  const Scatter cluster = testing::randomPoints(800, 3, 1040, 1041, -270, -269.5);
  s.x.insert(s.x.end(), cluster.x.begin(), cluster.x.end());
  s.y.insert(s.y.end(), cluster.y.begin(), cluster.y.end());
  for (int i = 0; i < 30; ++i) {
    s.x.push_back(s.x[i * 17]);
    s.y.push_back(s.y[i * 17]);
  }
  s.x.push_back(1112.5);
  s.y.push_back(-299);
  s.x.push_back(1010);
  s.y.push_back(-188.5);
  return s;
}

// Irregular points with an empty disc in the middle, where answers lie several cells away.
Scatter scatterWithHole() {
  const Scatter all = testing::randomPoints(4000, 5, 52300, 52700, 18100, 18350);
  Scatter s;
  for (std::size_t i = 0; i < all.x.size(); ++i) {
    const double dx = all.x[i] - 52480, dy = all.y[i] - 18230;
    if (dx * dx + dy * dy > 40 * 40) {
      s.x.push_back(all.x[i]);
      s.y.push_back(all.y[i]);
    }
  }
  return s;
}

// Every answer the buckets give is the tree's, and so is every answer of the interpolant.
void expectSameAnswers(const Scatter& data, const std::vector<std::pair<double, double>>& queries) {
  const PointBuckets buckets(data.x, data.y);
  const NearestNeighbours tree(data.x, data.y);
  const NearestInterpolant interpolant(data.x, data.y, data.x);
  int answered = 0;
  for (const auto& [x, y] : queries) {
    const int expected = tree.nearest(x, y);
    const int got = buckets.nearest(x, y);
    if (got != PointBuckets::kDeclined) {
      ++answered;
      ASSERT_EQ(got, expected) << x << ", " << y;
    }
    ASSERT_EQ(interpolant.nearestIndex(x, y), expected) << x << ", " << y;
  }
  EXPECT_GT(answered, int(queries.size()) / 2);
}

std::vector<std::pair<double, double>> randomQueries(std::size_t n, unsigned seed, double x0,
                                                     double x1, double y0, double y1) {
  const Scatter random = testing::randomPoints(n, seed, x0, x1, y0, y1);
  std::vector<std::pair<double, double>> queries;
  for (std::size_t i = 0; i < n; ++i) queries.push_back({random.x[i], random.y[i]});
  queries.push_back({1e9, -1e9});
  queries.push_back({-3e5, 1e4});
  return queries;
}

TEST(PointBuckets, AgreesWithTheTreeIncludingTiesClustersAndFarQueries) {
  // Lattice nodes, midpoints between lattice nodes (four-way ties), random places over the data
  // and around it, and far away.
  std::vector<std::pair<double, double>> queries = randomQueries(20000, 11, 980, 1120, -320, -180);
  for (int i = -4; i <= 90; ++i)
    for (int j = -4; j <= 90; ++j) queries.push_back({1000 + 1.25 * i, -300 + 1.25 * j});
  expectSameAnswers(surveyWithTies(), queries);
  expectSameAnswers(scatterWithHole(), randomQueries(100000, 13, 52290, 52710, 18090, 18360));
}

TEST(PointBuckets, DeclinesWhatItCannotAnswer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x{0, 1, 2}, y{0, 1, 0}, far{0, 1e200, 2};
  const PointBuckets buckets(x, y);
  EXPECT_EQ(buckets.nearest(nan, 0), PointBuckets::kDeclined);
  EXPECT_EQ(buckets.nearest(inf, 0), PointBuckets::kDeclined);
  EXPECT_EQ(buckets.nearest(0.9, 0.8), 1);
  EXPECT_FALSE(PointBuckets(far, y).usable());
  EXPECT_FALSE(PointBuckets({}, {}).usable());
  // Clustered points, most cells empty, are left to the tree.
  const Scatter blob = testing::randomPoints(500, 9, 0, 1, 0, 1);
  Scatter clustered = blob;
  clustered.x.push_back(1000);
  clustered.y.push_back(1000);
  EXPECT_TRUE(PointBuckets(blob.x, blob.y).usable());
  EXPECT_FALSE(PointBuckets(clustered.x, clustered.y).usable());
  // Collinear and coincident points still give an answer with the lowest index on ties.
  const std::vector<double> line{3, 1, 1, 2}, zero(4, 0.0);
  const PointBuckets onLine(line, zero);
  EXPECT_EQ(onLine.nearest(1.5, 7), 1);
  EXPECT_EQ(onLine.nearest(1.2, -0.5), 1);
  EXPECT_EQ(onLine.nearest(2.6, 0), 0);
  const PointBuckets onePlace(zero, zero);
  EXPECT_EQ(onePlace.nearest(5, 5), 0);
}

}  // namespace
}  // namespace calvian::num
