/*
 * Checks the matrix that krige1 builds from data points and a variogram record, and the term count
 * of p_terms. Small layouts fix the shape of the matrix: variogram values above a zero diagonal, a
 * last column of ones, and zeros below. A two-point table then checks the variogram models one
 * value at a time, and the last krige1 test covers the input it refuses.
 */
#include "kriging/krige1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kriging/p_terms.h"
#include "platform/value/error.h"

namespace calvian::terrain {
namespace {

Eigen::VectorXd vec(std::initializer_list<double> v) {
  Eigen::VectorXd r(v.size());
  Eigen::Index i = 0;
  for (double x : v) r(i++) = x;
  return r;
}

// Leaves the optional b and r unset and P at its default; tests that need them set them
// afterwards.
VariogramRecord record(double model, double sill, double range) {
  VariogramRecord v;
  v.model = model;
  v.Sill = sill;
  v.Range = range;
  return v;
}

TEST(Krige1, OnePointGivesTheBorderedZeroMatrix) {
  const KrigingMatrix k = krige1(vec({4}), vec({5}), record(5, 2, 5), PointDistances::Keep);
  EXPECT_EQ(k.a, (Eigen::Matrix2d() << 0, 1, 0, 0).finished());
  EXPECT_EQ(k.distance, Eigen::MatrixXd::Zero(1, 1));
}

TEST(Krige1, ThreePointsWithTheLinearModelGiveTheUpperTriangle) {
  const KrigingMatrix k =
      krige1(vec({0, 3, 0}), vec({0, 0, 4}), record(5, 2, 5), PointDistances::Keep);
  Eigen::Matrix4d expected;
  expected << 0, 1.2, 1.6, 1,  //
      0, 0, 2, 1,              //
      0, 0, 0, 1,              //
      0, 0, 0, 0;
  EXPECT_TRUE(k.a.isApprox(expected, 1e-15)) << k.a;
  Eigen::Matrix3d distance;
  distance << 0, 3, 4, 3, 0, 5, 4, 5, 0;
  EXPECT_EQ(k.distance, distance);
  // The program's callers never read the distances: without asking, the same matrix, none kept.
  const KrigingMatrix plain = krige1(vec({0, 3, 0}), vec({0, 0, 4}), record(5, 2, 5));
  EXPECT_EQ(plain.a, k.a);
  EXPECT_EQ(plain.distance.size(), 0);
}

// γ between two data points for one model: the entry a(1,2) of a two-point matrix.
struct PairCase {
  const char* name;
  double model, sill, range, separation;
  // Extra shape parameters that some models use; empty ones stay unset in the record.
  std::optional<double> b, r;
  double expected;
};

class Krige1Pair : public ::testing::TestWithParam<PairCase> {};

TEST_P(Krige1Pair, GivesTheModelValue) {
  const PairCase& c = GetParam();
  VariogramRecord v = record(c.model, c.sill, c.range);
  v.b = c.b;
  v.r = c.r;
  const KrigingMatrix k = krige1(vec({0, c.separation}), vec({0, 0}), v);
  // The tolerance is relative for values above 1 and absolute below.
  EXPECT_NEAR(k.a(0, 1), c.expected, 1e-14 * std::max(1.0, std::fabs(c.expected)));
  // Every model vanishes at zero lag, so the diagonal stays 0 and the matrix finite.
  EXPECT_TRUE(k.a.allFinite());
  EXPECT_EQ(k.a.diagonal(), Eigen::VectorXd::Zero(3));
}

// What the exponential and gaussian decays have fallen to when the separation equals the range.
const double kE = std::exp(-1.0);
// Spherical at half its range: 2 · (1.5 · 0.5 − 0.5 · 0.5³) = 1.375. Power with b = 2 at twice its
// range: 2 · 2² = 8. The coincident cases matter where the formula does not give 0 by itself: the
// nugget jumps to its sill at once, and a logarithm has no value at 0. The names become part of
// the test names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Models, Krige1Pair,
    ::testing::Values(
        PairCase{"nugget", 1, 2, 5, 3, {}, {}, 2},
        PairCase{"nuggetCoincident", 1, 2, 5, 0, {}, {}, 0},
        PairCase{"exponential", 2, 2, 5, 5, {}, {}, 2 * (1 - kE)},
        PairCase{"gaussian", 3, 2, 5, 5, {}, {}, 2 * (1 - kE)},
        PairCase{"sphericalInside", 4, 2, 10, 5, {}, {}, 2 * (0.75 - 0.0625)},
        PairCase{"sphericalBeyond", 4, 2, 10, 50, {}, {}, 2},
        PairCase{"linearBeyond", 5, 2, 10, 50, {}, {}, 2},
        PairCase{"quadraticGrowsToThreeSills", 6, 2, 1, 2, {}, {}, 6},
        PairCase{"powerWithoutBIsASill", 7, 2, 5, 3, {}, {}, 2},
        PairCase{"powerSquare", 7, 2, 5, 10, 2.0, {}, 8},
        PairCase{"logarithmicAtTheRange", 8, 2, 5, 5, {}, {}, 2},
        PairCase{"logarithmicCoincident", 8, 2, 5, 0, {}, {}, 0},
        PairCase{"sinc", 9, 2, 1, 1, {}, {}, 2 * (1 - std::sin(1.0))},
        PairCase{"bessel", 10, 2, 1, 1, {}, {}, 2 * (1 - 0.7651976865579666)},
        PairCase{"expCos", 11, 2, 1, 1, 2.0, {}, 2 * (1 - kE * std::cos(2.0))},
        PairCase{"expBessel", 12, 2, 1, 1, 1.0, {}, 2 * (1 - kE * 0.7651976865579666)},
        PairCase{"gaussCos", 13, 2, 1, 1, 2.0, {}, 2 * (1 - kE * std::cos(2.0))},
        PairCase{"gaussBessel", 14, 2, 1, 1, -1.0, {}, 2 * (1 - kE * 0.7651976865579666)},
        PairCase{"hole15", 15, 2, 1, 1, 1.0, 0.5, 2 * (1 - kE * 0.75)},
        PairCase{"hole15Coincident", 15, 2, 1, 0, 1.0, 0.5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Krige1, RefusesUnknownModelsAndDrifts) {
  struct Case {
    double model, P;
    const char* message;
  };
  // Models must be whole numbers from 1 to 15; 2.5, 16, 0 and −4 fall outside. The last case has a
  // known model but a drift of degree 1, which gets its own message.
  for (const Case& c : {Case{2.5, 0, "unimplemented yet!"}, Case{16, 0, "unimplemented yet!"},
                        Case{0, 0, "unimplemented yet!"}, Case{-4, 0, "unimplemented yet!"},
                        Case{5, 1, "unimplemented here..."}}) {
    VariogramRecord v = record(c.model, 1, 1);
    v.P = c.P;
    try {
      krige1(vec({0, 1}), vec({0, 0}), v);
      ADD_FAILURE() << "no error for model " << c.model;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Coordinates of different lengths are refused too.
  EXPECT_THROW(krige1(vec({0, 1}), vec({0}), record(5, 1, 1)), Error);
}

TEST(PTerms, CountsTheTermsOfAFullPolynomial) {
  EXPECT_EQ(p_terms(0.0), 1);
  const Eigen::ArrayXd P = (Eigen::ArrayXd(5) << 0, 1, 2, 3, 4).finished();
  // The count is (P + 1)(P + 2) / 2, taken element by element: degree 4 gives 5 · 6 / 2 = 15.
  EXPECT_TRUE((p_terms(P) == (Eigen::ArrayXd(5) << 1, 3, 6, 10, 15).finished()).all());
}

}  // namespace
}  // namespace calvian::terrain
