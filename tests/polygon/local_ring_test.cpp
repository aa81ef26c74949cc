#include "polygon/local_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "polygon/inpolygonerr.h"
#include "polygon/tolerances.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

// A star-shaped ring of n vertices around (cx, cy), counter-clockwise and closed.
Contour starRing(std::uint64_t seed, double cx, double cy, int n) {
  std::mt19937_64 rng(seed);
  auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double t = 6.283185307179586 * (k + 0.6 * unit()) / n, r = 20 + 15 * unit();
    appendVertex(c, cx + r * std::cos(t), cy + r * std::sin(t));
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// The ring answers where points lie as a point-in-polygon test over the whole ring does: at its
// vertices, on and beside its edges, and anywhere around it.
TEST(LocalRing, LocatesPointsAsTheWholeRingDoes) {
  for (auto [cx, cy] : {std::pair{0.0, 0.0}, {512345.67, 4612345.89}}) {
    const Contour ring = starRing(7, cx, cy, 90);
    LocalRing local;
    ASSERT_TRUE(local.assign(ring, 6.5));
    EXPECT_TRUE(identical(local.contour(), ring));
    const RingBox box = local.box(), expected = boxOf(ring);
    EXPECT_EQ(box.xlo, expected.xlo);
    EXPECT_EQ(box.yhi, expected.yhi);
    EXPECT_EQ(box.vertices, ring.size());

    const PolygonLocator whole(ring.x, ring.y);
    std::mt19937_64 rng(3);
    auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
      const double mx = ring.x[k] + (ring.x[k + 1] - ring.x[k]) / 2;
      const double my = ring.y[k] + (ring.y[k + 1] - ring.y[k]) / 2;
      points.push_back({ring.x[k], ring.y[k]});
      points.push_back({mx, my});
      points.push_back({mx + 1e-12, my});
      points.push_back({mx, my - 3e-11});
      points.push_back({ring.x[k], ring.y[k] + 2e-12});
    }
    for (int k = 0; k < 2000; ++k) points.push_back({cx - 40 + 80 * unit(), cy - 40 + 80 * unit()});
    for (auto [x, y] : points) {
      ASSERT_EQ(local.classify(x, y), whole.classify(x, y)) << x << " " << y;
      for (double err : {kFineTol, kCoarseTol}) {
        ASSERT_EQ(local.sideValue(x, y, err), inpolygonerr(x, y, whole, err)) << x << " " << y;
      }
    }
  }
}

TEST(LocalRing, HoldsOnlyRingsThatCleaningLeavesAsTheyAre) {
  const Contour ring = starRing(8, 100.25, -40.5, 40);
  LocalRing local;
  EXPECT_TRUE(local.assign(ring, 5));
  Contour straight = ring;  // a vertex in the middle of an edge
  straight.x.insert(straight.x.begin() + 1, (ring.x[0] + ring.x[1]) / 2);
  straight.y.insert(straight.y.begin() + 1, (ring.y[0] + ring.y[1]) / 2);
  Contour close = ring;  // two x values within the tolerance
  close.x[5] = close.x[9] + 1e-11;
  Contour clockwise = reversed(ring);
  for (const Contour* c : {&straight, &close, &clockwise}) {
    EXPECT_FALSE(local.assign(*c, 5));
    EXPECT_FALSE(local.held());
  }
}

}  // namespace
}  // namespace calvian::polygon
