// Which points share a place: the merge every surface makes of its data points, its tolerance,
// and the points far from all the others that are refused before it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "calc/data_points.h"
#include "kriging/griddata_duplicates.h"
#include "platform/value/error.h"

namespace calvian::calc {
namespace {

// A survey 10 km across with shots in pairs: `apart` between the shots of a pair (in x).
DataPoints pairedSurvey(double apart) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(0, 10000);
  DataPoints p;
  for (int k = 0; k < 30; ++k) {
    const double e = std::round((431000 + u(random)) * 1000) / 1000;
    const double n = std::round((4470000 + u(random)) * 1000) / 1000;
    for (int s = 0; s < 2; ++s) {
      p.x.push_back(e + s * apart);
      p.y.push_back(n);
      p.z.push_back(812.0 + k + 0.25 * s);
    }
  }
  return p;
}

TEST(DuplicateMerge, TakesOnlyPointsAtOnePlaceWhateverTheExtent) {
  struct Case {
    const char* what;
    double apart;
    std::size_t kept;
  };
  const Case cases[] = {
      {"shots at one place, heights averaged", 0, 30},
      {"a tenth of a millimetre apart", 1e-4, 30},
      {"six centimetres apart in a survey of 10 km", 0.06, 60},
      {"two millimetres apart", 0.002, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DataPoints given = pairedSurvey(c.apart);
    const DataPoints merged = mergedDataPoints(given);
    EXPECT_EQ(merged.size(), c.kept);
    const auto column = [](const std::vector<double>& v) {
      return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
    };
    // The terrain model's own merge agrees.
    const terrain::GriddataPoints g =
        terrain::mergeDuplicatePoints(column(given.x), column(given.y), column(given.z));
    EXPECT_EQ(std::size_t(g.x.size()), c.kept);
  }
  // A far point does not grow the tolerance of the terrain model's merge.
  DataPoints far = pairedSurvey(0.0005);
  const double before = terrain::duplicateTolerance(far.x, far.y);
  far.x.push_back(0);
  far.y.push_back(4475000);
  far.z.push_back(800);
  EXPECT_EQ(terrain::duplicateTolerance(far.x, far.y), before);
}

TEST(DuplicateMerge, PointsFarFromTheRestAreRefusedByName) {
  DataPoints p = pairedSurvey(0.5);
  EXPECT_NO_THROW(mergedDataPoints(p));
  // A bench mark 3 km out is not far.
  p.x.push_back(444000);
  p.y.push_back(4472000);
  p.z.push_back(850);
  EXPECT_NO_THROW(mergedDataPoints(p));
  const auto refusal = [](const DataPoints& points) {
    try {
      mergedDataPoints(points);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  p.y[7] = 81;
  EXPECT_EQ(refusal(p).rfind("data point 8 (x ", 0), 0u) << refusal(p);
  p.y[40] = 0;
  const std::string two = refusal(p);
  EXPECT_EQ(two.rfind("data points 8, 41 lie far beyond the extent of the rest", 0), 0u) << two;
}

}  // namespace
}  // namespace calvian::calc
