#include "calc/triangulated_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uneven_site.h"

namespace calvian::calc {
namespace {

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double p, double q) {
    return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q);
  });
}

std::shared_ptr<const std::vector<double>> shared(const std::vector<double>& v) {
  return std::make_shared<const std::vector<double>>(v);
}

// The contour helper hands the surface its plan positions, which the triangulation lets go of;
// the surface is the one built on points the caller keeps, bit for bit: on a grid reaching
// beyond the hull (where the surface is continued) and at scattered places, linear and cubic.
TEST(TriangulatedSurface, HandedItsPositionsIsTheSameSurface) {
  DataPoints site;
  for (const auto& [x, y, z] : test::unevenSurvey()) {
    site.x.push_back(431207.5 + x);
    site.y.push_back(4581630.25 + y);
    site.z.push_back(z);
  }
  Grid grid;
  for (double x = 431190; x < 431530; x += 7.3) grid.x.push_back(x);
  for (double y = 4581615; y < 4581850; y += 6.1) grid.y.push_back(y);
  const std::vector<double> xq = {431210.1, 431344.7, 431507.3, 431180.0},
                            yq = {4581640.9, 4581711.2, 4581829.0, 4581600.0};
  for (const SurfaceMethod method : {SurfaceMethod::Linear, SurfaceMethod::Cubic}) {
    const TriangulatedSurface kept(site, method);
    const TriangulatedSurface handed(shared(site.x), shared(site.y), site.z, method);
    EXPECT_TRUE(sameBits(handed.onGrid(grid), kept.onGrid(grid))) << int(method);
    EXPECT_TRUE(sameBits(handed.at(xq, yq), kept.at(xq, yq))) << int(method);
  }

  // Points on one line: the same refusal.
  const DataPoints line{{1, 2, 3, 4}, {2, 4, 6, 8}, {5, 6, 7, 8}};
  std::string keptSays, handedSays;
  try {
    TriangulatedSurface(line, SurfaceMethod::Linear);
  } catch (const std::exception& e) {
    keptSays = e.what();
  }
  try {
    TriangulatedSurface(shared(line.x), shared(line.y), line.z, SurfaceMethod::Linear);
  } catch (const std::exception& e) {
    handedSays = e.what();
  }
  EXPECT_FALSE(keptSays.empty());
  EXPECT_EQ(handedSays, keptSays);
}

}  // namespace
}  // namespace calvian::calc
