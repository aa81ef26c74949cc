#include "calc/hull_border.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/numeric/triangulation.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

// A survey of a site with a wandering outline, shots about every 2 m, some taken twice: its hull
// has hundreds of edges, whose triangles lie in every chunk of 65 536 triangles.
struct Site {
  std::vector<double> x, y;
};

Site wanderingSite(std::size_t points, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Site s;
  const double side = 2 * std::sqrt(double(points)), x0 = 512340, y0 = 4398760;
  while (s.x.size() < points) {
    const double a = u(rng), b = u(rng);
    const double angle = std::atan2(b - 0.5, a - 0.5), r = std::hypot(a - 0.5, b - 0.5);
    if (r > 0.5 * (0.8 + 0.1 * std::sin(5 * angle) + 0.05 * std::cos(11 * angle))) continue;
    s.x.push_back(std::round((x0 + side * a) * 1000) / 1000);
    s.y.push_back(std::round((y0 + side * b) * 1000) / 1000);
    if (u(rng) < 0.01) s.x.push_back(s.x.back()), s.y.push_back(s.y.back());
  }
  return s;
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double s = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
  return std::hypot(px - (ax + s * ex), py - (ay + s * ey));
}

// The border's nearest foot, found among the hull's edges gathered in chunks of triangles on all
// cores, against the nearest of every hull edge scanned one by one: for queries outside the hull
// near each of its edges and from afar, on one thread and on several. The feet found lie in
// every chunk of triangles.
TEST(HullBorder, TheNearestFootIsTheNearestOfEveryHullEdgeWhicheverChunkItLiesIn) {
  const Site site = wanderingSite(110000, 5);
  const num::Triangulation tri(site.x, site.y);
  ASSERT_FALSE(tri.degenerate());
  constexpr std::size_t kChunk = 65536;
  const std::size_t chunks = (tri.triangleCount() + kChunk - 1) / kChunk;
  ASSERT_GE(chunks, 3u);
  struct Edge {
    int a, b, triangle;
  };
  std::vector<Edge> hull;
  for (std::size_t t = 0; t < tri.triangleCount(); ++t)
    for (int k = 0; k < 3; ++k)
      if (tri.neighbours(int(t))[k] < 0)
        hull.push_back(
            {tri.triangle(int(t))[(k + 1) % 3], tri.triangle(int(t))[(k + 2) % 3], int(t)});
  const auto x = tri.x(), y = tri.y();
  // Queries a little outside each edge, and some far away.
  std::mt19937_64 rng(6);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::array<double, 2>> queries;
  for (const Edge& e : hull) {
    const double s = u(rng), ex = x[e.b] - x[e.a], ey = y[e.b] - y[e.a];
    const double out = 0.01 + 3 * u(rng), length = std::hypot(ex, ey);
    queries.push_back({x[e.a] + s * ex + out * ey / length, y[e.a] + s * ey - out * ex / length});
  }
  for (int k = 0; k < 200; ++k) {
    const double angle = 6.283 * u(rng);
    queries.push_back({x[0] + 5000 * std::cos(angle), y[0] + 5000 * std::sin(angle)});
  }
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const testing::ScopedThreadCount pool(threads);
    const HullBorder border(tri);
    std::set<std::size_t> chunksFound;
    std::size_t wrong = 0;
    std::string first;
    for (const auto& [qx, qy] : queries) {
      double want = std::numeric_limits<double>::infinity();
      for (const Edge& e : hull)
        want = std::min(want, distanceToSegment(qx, qy, x[e.a], y[e.a], x[e.b], y[e.b]));
      const HullBorder::Foot foot = border.nearest(qx, qy);
      const double got = std::hypot(qx - foot.x, qy - foot.y);
      if (std::fabs(got - want) > 1e-9 * (1 + want) && wrong++ == 0)
        first = std::to_string(qx) + ", " + std::to_string(qy) + ": " + std::to_string(got) +
                " instead of " + std::to_string(want);
      chunksFound.insert(std::size_t(foot.triangle) / kChunk);
    }
    EXPECT_EQ(wrong, 0u) << "of " << queries.size() << ", the first " << first;
    EXPECT_EQ(chunksFound.size(), chunks) << "feet in every chunk of triangles";
  }
}

}  // namespace
}  // namespace calvian::calc
