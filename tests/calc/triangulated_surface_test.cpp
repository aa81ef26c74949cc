#include "calc/triangulated_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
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

// The contour helper hands the surface its plan positions, which the triangulation lets go of,
// and its heights packed; the surface is the one built on points the caller keeps, bit for bit:
// on a grid reaching beyond the hull (where the surface is continued) and at scattered places,
// linear and cubic, with heights as computed (which do not pack) and read to the millimetre
// (which do, but for the shot taken twice, averaged).
TEST(TriangulatedSurface, HandedItsPositionsIsTheSameSurface) {
  DataPoints site, surveyed;
  for (const auto& [x, y, z] : test::unevenSurvey()) {
    site.x.push_back(431207.5 + x);
    site.y.push_back(4581630.25 + y);
    site.z.push_back(z);
    surveyed.z.push_back(std::round(z * 1000) / 1000);
  }
  surveyed.x = site.x, surveyed.y = site.y;
  surveyed.z.back() = (surveyed.z.back() + 131.613) / 2;
  Grid grid;
  for (double x = 431190; x < 431530; x += 7.3) grid.x.push_back(x);
  for (double y = 4581615; y < 4581850; y += 6.1) grid.y.push_back(y);
  const std::vector<double> xq = {431210.1, 431344.7, 431507.3, 431180.0},
                            yq = {4581640.9, 4581711.2, 4581829.0, 4581600.0};
  for (const DataPoints* points : {&site, &surveyed})
    for (const SurfaceMethod method : {SurfaceMethod::Linear, SurfaceMethod::Cubic}) {
      const TriangulatedSurface kept(*points, method);
      const TriangulatedSurface handed(shared(points->x), shared(points->y), packNumbers(points->z),
                                       method);
      EXPECT_TRUE(sameBits(handed.onGrid(grid), kept.onGrid(grid))) << int(method);
      EXPECT_TRUE(sameBits(handed.at(xq, yq), kept.at(xq, yq))) << int(method);
    }
  EXPECT_FALSE(packNumbers(surveyed.z).units.empty());
  EXPECT_TRUE(packNumbers(site.z).units.empty());

  // Points on one line: the same refusal.
  const DataPoints line{{1, 2, 3, 4}, {2, 4, 6, 8}, {5, 6, 7, 8}};
  std::string keptSays, handedSays;
  try {
    TriangulatedSurface(line, SurfaceMethod::Linear);
  } catch (const std::exception& e) {
    keptSays = e.what();
  }
  try {
    TriangulatedSurface(shared(line.x), shared(line.y), packNumbers(line.z), SurfaceMethod::Linear);
  } catch (const std::exception& e) {
    handedSays = e.what();
  }
  EXPECT_FALSE(keptSays.empty());
  EXPECT_EQ(handedSays, keptSays);
}

}  // namespace
}  // namespace calvian::calc
