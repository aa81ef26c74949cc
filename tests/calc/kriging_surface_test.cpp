/*
 * Checks kriging estimates and leave-one-out cross-validation against results obtained another
 * way: a polynomial that the drift can represent, the terrain model's krige1 followed by ukstd,
 * and kriging repeated with each point removed. The surveys come from a height function sampled at
 * seeded random places, so a failure can be repeated. The last test compares bit patterns across
 * thread counts, taking the first count's results as the reference.
 */
#include "calc/kriging_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/cross_validation.h"
#include "kriging/krige1.h"
#include "kriging/ukstd.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

// The height is computed from the coordinates as stored, with y already shifted to 5000 to 5100,
// so a test can evaluate the same formula at its queries.
DataPoints scattered(int n, double (*height)(double, double), unsigned seed = 9) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(1000, 1100);  // survey-like coordinates
  DataPoints p;
  for (int k = 0; k < n; ++k) {
    p.x.push_back(u(random));
    p.y.push_back(u(random) + 4000);
    p.z.push_back(height(p.x.back(), p.y.back()));
  }
  return p;
}

// The family names are eight characters long, the shorter ones padded with blanks; a caller must
// keep the padding.
terrain::VariogramRecord spherical(double P, const char* polin = "monom   ") {
  terrain::VariogramRecord v;
  v.model = 4;
  v.Sill = 3;
  v.Range = 40;
  v.P = P;
  v.Polin = polin;
  return v;
}

// The heights are a polynomial of degree 2, which a drift with P = 2 contains in full, so the
// estimate must return it between the points too. The families are different bases of the same
// polynomials and may not change the result. At (1010, 5020) it is 2 + 10201 - 404 + 1506 = 11305.
TEST(KrigingSurface, UniversalWithADriftReproducesItsPolynomialWhateverTheFamily) {
  const DataPoints p = scattered(
      60, [](double x, double y) { return 2 + 0.01 * x * x - 0.02 * x * (y - 5000) + 0.3 * y; });
  const std::vector<double> xq{1010, 1050.5, 1099}, yq{5020, 5077.25, 5001};
  for (const char* family : {"monom   ", "hermite ", "tcheb   ", "legendre", "laguerre"}) {
    const KrigingEstimate e = KrigingSurface(p, spherical(2, family)).at(xq, yq);
    for (std::size_t k = 0; k < xq.size(); ++k)
      EXPECT_NEAR(e.z[k], 2 + 0.01 * xq[k] * xq[k] - 0.02 * xq[k] * (yq[k] - 5000) + 0.3 * yq[k],
                  1e-6)
          << family;
  }
}

TEST(KrigingSurface, OrdinaryIsTheTerrainModelsKrigingAndHonoursTheData) {
  const DataPoints p = scattered(40, [](double x, double y) { return std::sin(x / 7) + y / 100; });
  // The first query is data point 3 itself, which must give back its height with variance 0,
  // exactly and not within a tolerance.
  const std::vector<double> xq{p.x[3], 1033, 1066}, yq{p.y[3], 5040, 5090};
  const KrigingEstimate e = KrigingSurface(p, spherical(0)).at(xq, yq);
  EXPECT_EQ(e.z[0], p.z[3]);
  EXPECT_EQ(e.variance[0], 0);

  const auto col = [](const std::vector<double>& v) {
    return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
  };
  const terrain::KrigingMatrix k = terrain::krige1(col(p.x), col(p.y), spherical(0));
  Eigen::MatrixXd param(1, 4);
  // The row repeats by hand the sill 3 and range 40 that spherical() sets; change them together or
  // the two krigings use different variograms.
  param << 3, 40, 0, 1;
  const terrain::UkstdResult r = terrain::ukstd(col(p.z), k.a, 0, "monom   ", {4.0}, param,
                                                col(p.x), col(p.y), col(xq), col(yq));
  // Query 0 is left out because it lies on a data point and is checked above. The others must
  // agree exactly.
  for (int q = 1; q < 3; ++q) {
    EXPECT_EQ(e.z[q], r.Zaster(q));
    EXPECT_EQ(e.variance[q], r.sigma(q));
  }
}

TEST(CrossValidation, ClosedFormEqualsKrigingWithEachPointLeftOut) {
  const DataPoints p = scattered(30, [](double x, double y) { return std::cos(x / 9) * y / 1000; });
  const terrain::VariogramRecord v = spherical(0);
  const terrain::VariogramStructure gamma{4, v.Sill, v.Range, 0, 1};
  const std::optional<CrossValidation> cv = leaveOneOut(p, gamma);
  ASSERT_TRUE(cv);
  double mse = 0, msse = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The point leaves all three columns of a fresh copy, so the indices of p stay valid and the
    // estimate at its place does not know its height.
    DataPoints rest = p;
    rest.x.erase(rest.x.begin() + std::ptrdiff_t(i));
    rest.y.erase(rest.y.begin() + std::ptrdiff_t(i));
    rest.z.erase(rest.z.begin() + std::ptrdiff_t(i));
    const KrigingEstimate e = KrigingSurface(rest, v).at({&p.x[i], 1}, {&p.y[i], 1});
    const double error = p.z[i] - e.z[0];
    mse += error * error / double(p.size());
    // The squared error is divided by the kriging variance, which is that of the reduced survey;
    // with the point still in, it would be 0.
    msse += error * error / e.variance[0] / double(p.size());
  }
  EXPECT_NEAR(cv->mse, mse, 1e-9 * mse);
  EXPECT_NEAR(cv->msse, msse, 1e-9 * msse);
}

// Universal kriging's chunks of 256 estimates, and cross-validation's matrix columns and blocks
// of 64 inverse columns, by the factor of a covariance or by the bordered system of the
// unbounded power model: the same bits on any thread count.
TEST(KrigingSurface, UniversalKrigingAndCrossValidationAreTheSameOnAnyThreadCount) {
  DataPoints p = scattered(
      330, [](double x, double y) { return 80 + 0.04 * x - 0.01 * y + 2 * std::sin(x / 6); }, 31);
  // A near twin of point 40, about 0.036 away, makes two rows of the system almost equal, where a
  // change in the order of operations shows most readily.
  p.x.push_back(p.x[40] + 0.02), p.y.push_back(p.y[40] - 0.03), p.z.push_back(p.z[40] + 0.01);
  std::vector<double> xq, yq;
  // 1300 queries make five full chunks of 256 and a last one of 20, so an uneven end is covered
  // too.
  for (int k = 0; k < 1300; ++k) {
    xq.push_back(995 + 0.083 * k + 4 * std::sin(k * 0.37));
    yq.push_back(4995 + 110 * std::fmod(k * 0.6180339887, 1.0));
  }
  // A NaN abscissa in the third chunk: whatever it yields must also be the same on every thread
  // count.
  xq[700] = std::nan("");
  // As doubles, a NaN differs from itself and 0 equals -0; as integers, equal means the same bits.
  const auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b;
    for (double d : v) b.push_back(std::bit_cast<std::uint64_t>(d));
    return b;
  };
  const terrain::VariogramStructure power{7, 0.02, 1, 1.5, 1};
  const terrain::VariogramStructure bounded{4, 3, 40, 0, 1};
  std::vector<std::vector<std::uint64_t>> first;
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    std::vector<std::vector<std::uint64_t>> got;
    for (double P : {1.0, 2.0}) {
      const KrigingEstimate e = KrigingSurface(p, spherical(P, "legendre")).at(xq, yq);
      got.push_back(bits(e.z));
      got.push_back(bits(e.variance));
    }
    for (const terrain::VariogramStructure& gamma : {bounded, power}) {
      const std::optional<CrossValidation> cv = leaveOneOut(p, gamma);
      ASSERT_TRUE(cv);
      got.push_back(bits({cv->mse, cv->msse}));
    }
    if (first.empty()) first = got;
    // The results are gathered in a fixed order, four vectors from kriging and two from
    // cross-validation, so whole runs can be compared at once.
    EXPECT_TRUE(got == first);
  }
}

}  // namespace
}  // namespace calvian::calc
