#include "calc/cut_areas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "calc/polygon_overlay.h"
#include "calc/volume_integral.h"
#include "platform/numeric/linear_interpolant.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

// A rough terrain: random heights at random points, so that the cut areas come in many pieces,
// with holes, touching one another at single vertices now and then. Odd seeds make it
// degenerate on purpose: heights in quarters (many exactly at the level) and every fifth point
// on a lattice, where region corners and grid lines fall on vertices and edges.
struct RoughTerrain {
  std::vector<double> x, y, z;
  num::Triangulation triangulation;
  std::unique_ptr<num::LinearInterpolant> surface;

  explicit RoughTerrain(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 100), h(-1, 1);
    for (auto [px, py] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}) {
      x.push_back(px);
      y.push_back(py);
    }
    const bool degenerate = seed % 2 == 1;
    for (int k = 0; k < 600; ++k) {
      double px = u(random), py = u(random);
      if (degenerate && k % 5 == 0) {
        px = std::round(px / 10) * 10;
        py = std::round(py / 5) * 5;
      }
      x.push_back(px);
      y.push_back(py);
    }
    for (std::size_t k = 0; k < x.size(); ++k)
      z.push_back(degenerate ? std::round(h(random) * 4) / 4 : h(random));
    // Some vertices exactly at the level, where the zero line passes through vertices.
    for (std::size_t k = 0; k < z.size(); k += 7) z[k] = 0;
    triangulation = num::Triangulation(x, y);
    surface = std::make_unique<num::LinearInterpolant>(triangulation, z);
  }
};

// A star-shaped region around the middle of the square, reaching out of it in places.
Ring starRegion(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> r(20, 70);
  Ring ring;
  for (int k = 0; k < 17; ++k) {
    const double angle = 2 * std::numbers::pi * k / 17, radius = r(random);
    ring.x.push_back(std::round(50 + radius * std::cos(angle)));
    ring.y.push_back(std::round(50 + radius * std::sin(angle)));
  }
  return ring;
}

TEST(CutAreas, CoverExactlyThePartsOfTheRegionWhereTheLinearDifferenceIsPositive) {
  const Ring hull{{0, 100, 100, 0}, {0, 0, 100, 100}};
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const RoughTerrain terrain(seed);
    const Ring star = starRegion(seed);
    const std::optional<IntegrationRegion> region = IntegrationRegion::build(star.x, star.y, hull);
    ASSERT_TRUE(region);
    const HeightDifference d = [&](std::span<const double> x, std::span<const double> y) {
      return terrain.surface->evaluate(x, y);
    };
    Grid grid;
    for (double g = -5; g <= 105; g += 10) grid.x.push_back(g);
    grid.y = grid.x;
    for (const IntegrationMesh& mesh : {triangulationMesh(terrain.triangulation), gridMesh(grid)}) {
      const VolumeIntegral v = integrateVolume(*region, mesh, d, 1);
      EXPECT_NEAR(v.area, region->area(), 1e-9 * region->area());
      const std::vector<Ring> areas = cutAreas(*region, mesh, v.vertexDifference);
      double area = 0;
      for (const Ring& a : areas) {
        EXPECT_GT(signedArea(a), 0);
        EXPECT_TRUE(simplePolygon(a)) << "a cut area is not a simple polygon";
        area += signedArea(a);
      }
      EXPECT_NEAR(area, v.cutArea, 1e-9 * region->area()) << "seed " << seed;
      if (mesh.triangles.size() > 1000) {
        EXPECT_GT(areas.size(), 10u);  // the rough triangulation
      }
    }
  }
}

TEST(CutAreas, AreEmptyWhenTheTerrainNowhereRisesAboveTheReference) {
  const Ring hull{{0, 100, 100, 0}, {0, 0, 100, 100}};
  const RoughTerrain terrain(3);
  const std::optional<IntegrationRegion> region = IntegrationRegion::build(
      std::vector<double>{10, 90, 50}, std::vector<double>{10, 10, 90}, hull);
  ASSERT_TRUE(region);
  const IntegrationMesh mesh = triangulationMesh(terrain.triangulation);
  for (double level : {1.0, 2.0}) {
    const HeightDifference d = [&](std::span<const double> x, std::span<const double> y) {
      std::vector<double> z = terrain.surface->evaluate(x, y);
      for (double& t : z) t -= level;
      return z;
    };
    const VolumeIntegral v = integrateVolume(*region, mesh, d, 2);
    EXPECT_EQ(v.cut, 0);
    EXPECT_TRUE(cutAreas(*region, mesh, v.vertexDifference).empty());
  }
}

// The mesh triangles are clipped, split and cut in chunks of 512 spread over the threads: the
// integration points, the volumes and the cut areas come out with the same bits on any thread
// count, on the rough terrain's own triangles and on a grid's, degenerate or not.
TEST(CutAreas, VolumesAndCutAreasAreTheSameOnAnyThreadCount) {
  const Ring hull{{0, 100, 100, 0}, {0, 0, 100, 100}};
  const auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b;
    for (double d : v) b.push_back(std::bit_cast<std::uint64_t>(d));
    return b;
  };
  for (unsigned seed : {2u, 3u}) {
    const RoughTerrain terrain(seed);
    const Ring star = starRegion(seed);
    const std::optional<IntegrationRegion> region = IntegrationRegion::build(star.x, star.y, hull);
    ASSERT_TRUE(region);
    const HeightDifference d = [&](std::span<const double> x, std::span<const double> y) {
      return terrain.surface->evaluate(x, y);
    };
    Grid grid;
    for (double g = -5; g <= 105; g += 2.5) grid.x.push_back(g);
    grid.y = grid.x;
    for (const IntegrationMesh& mesh : {triangulationMesh(terrain.triangulation), gridMesh(grid)}) {
      ASSERT_GT(mesh.triangles.size(), 1024u);  // three chunks at least
      std::vector<std::vector<std::uint64_t>> first;
      for (unsigned threads : testing::kThreadCounts) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
        const testing::ScopedThreadCount pool(threads);
        const VolumeIntegral v = integrateVolume(*region, mesh, d, 5);
        std::vector<std::vector<std::uint64_t>> got = {
            bits(v.x), bits(v.y), bits(v.weight), bits(v.vertexDifference),
            bits({v.volume, v.cut, v.area, v.cutArea})};
        for (const Ring& ring : cutAreas(*region, mesh, v.vertexDifference)) {
          got.push_back(bits(ring.x));
          got.push_back(bits(ring.y));
        }
        if (first.empty()) first = got;
        EXPECT_TRUE(got == first);
      }
    }
  }
}

}  // namespace
}  // namespace calvian::calc
