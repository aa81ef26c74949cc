/*
 * Checks the drift terms of kriging at two levels: the families, which turn point coordinates and
 * a degree into a matrix of terms in x and y with its derivatives, and the one-dimensional
 * polynomials that four of them are built from. The families run through one table, so a check on
 * the table covers all five. Terms stand in rows, by rising degree and, within a degree, from the
 * highest power of x to the highest of y. Points stand in columns; the derivative matrix holds the
 * x derivatives of all points first, then the y derivatives.
 */
#include "kriging/drift_bases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "error_of.h"
#include "kriging/orthogonal_polynomials.h"
#include "platform/value/error.h"

namespace calvian::terrain {
namespace {

using calvian::test::errorOf;

using Eigen::ArrayXd;
using Eigen::MatrixXd;
using Eigen::VectorXd;

using Basis = DriftBasis (*)(const VectorXd&, const VectorXd&, int);
struct Family {
  const char* name;
  Basis basis;
  double fill;  // what rows beyond degree 4 hold
};
// Names are padded with blanks to eight characters, the form in which driftBasis takes them:
// "monom" without its blanks is among the refused calls below. The tests compare against the same
// padded text.
const Family kFamilies[] = {{"monom   ", f_monom, 1},
                            {"hermite ", f_hermite, 0},
                            {"tcheb   ", f_tcheb, 0},
                            {"legendre", f_legendre, 0},
                            {"laguerre", f_laguerre, 1}};

ArrayXd arr(std::initializer_list<double> v) {
  ArrayXd r(v.size());
  Eigen::Index i = 0;
  for (double x : v) r(i++) = x;
  return r;
}

TEST(DriftBases, DegreeZeroIsTheConstantInEveryFamily) {
  // Five points give five columns of values and ten of derivatives, five by x and then five by y.
  const VectorXd x = VectorXd::LinSpaced(5, -0.5, 0.5), y = VectorXd::LinSpaced(5, 0.2, 0.6);
  for (const Family& f : kFamilies) {
    const DriftBasis b = f.basis(x, y, 0);
    EXPECT_EQ(b.FunctionVector, MatrixXd::Ones(1, 5)) << f.name;
    EXPECT_EQ(b.dFunctionVectordP, MatrixXd::Zero(1, 10)) << f.name;
    EXPECT_EQ(driftBasis(f.name, x, y, 0).FunctionVector, b.FunctionVector);
  }
}

TEST(DriftBases, MonomialTermsAndDerivativesAtOnePoint) {
  // At x = 2, y = 3 the rows are 1, x, y, x², xy, y². The row of xy shows the column order: 3 is
  // its derivative by x, 2 by y.
  const DriftBasis b = f_monom(VectorXd::Constant(1, 2), VectorXd::Constant(1, 3), 2);
  EXPECT_EQ(b.FunctionVector, (MatrixXd(6, 1) << 1, 2, 3, 4, 6, 9).finished());
  EXPECT_EQ(b.dFunctionVectordP, (MatrixXd(6, 2) << 0, 0, 1, 0, 0, 1, 4, 0, 3, 2, 0, 6).finished());
}

TEST(DriftBases, OtherFamiliesUseTheirOneDimensionalTerms) {
  const VectorXd x = VectorXd::Constant(1, 0.3), y = VectorXd::Constant(1, -0.6);
  const ArrayXd X = x.array(), Y = y.array();
  for (const Family& f : kFamilies) {
    if (std::string(f.name) == "monom   ") continue;
    auto phi = [&](const ArrayXd& u, int n) -> double {
      if (std::string(f.name) == "hermite ") return hermite(u, n)(0);
      if (std::string(f.name) == "tcheb   ") return tcheb(u, n)(0);
      if (std::string(f.name) == "legendre") return legendreP(u, n)(0);
      return laguerre(u, n)(0);
    };
    const DriftBasis b = f.basis(x, y, 4);
    ASSERT_EQ(b.FunctionVector.rows(), 15);
    // Rows 2 and 3 are plain x and y in these families too, while the products from row 5 on use
    // the family's own first-degree term. The two can differ: hermite of degree 1 at 1 is 2 /
    // √(2√π), not 1.
    const double expected[15] = {1,
                                 0.3,
                                 -0.6,
                                 phi(X, 2),
                                 phi(X, 1) * phi(Y, 1),
                                 phi(Y, 2),
                                 phi(X, 3),
                                 phi(X, 2) * phi(Y, 1),
                                 phi(X, 1) * phi(Y, 2),
                                 phi(Y, 3),
                                 phi(X, 4),
                                 phi(X, 3) * phi(Y, 1),
                                 phi(X, 2) * phi(Y, 2),
                                 phi(X, 1) * phi(Y, 3),
                                 phi(Y, 4)};
    for (int r = 0; r < 15; ++r)
      EXPECT_DOUBLE_EQ(b.FunctionVector(r, 0), expected[r]) << f.name << " row " << r + 1;
  }
  // Spot values of the one-dimensional terms.
  EXPECT_DOUBLE_EQ(legendreP(arr({0.5}), 2)(0), -0.125);
  EXPECT_DOUBLE_EQ(legendreP(arr({0.5}), 4)(0), (35 * 0.0625 - 30 * 0.25 + 3) / 8);
  EXPECT_DOUBLE_EQ(hermite(arr({0.5}), 4)(0), 16 * 0.0625 - 48 * 0.25 + 12);
  // x⁴ − 16x³ + 72x² − 96x + 24 at 2 is 8: the terms are not divided by 4!, just as degree 3 at 0
  // gives 6 below.
  EXPECT_DOUBLE_EQ(laguerre(arr({2}), 4)(0), 16 - 128 + 288 - 192 + 24);
}

TEST(DriftBases, DerivativesMatchFiniteDifferencesInEveryFamily) {
  const double step = 1e-6;
  // The point and its two neighbours in x go in as three points, so one call gives both ends of
  // the central difference.
  const VectorXd x = (VectorXd(3) << 0.3, 0.3 + step, 0.3 - step).finished();
  const VectorXd y = (VectorXd(3) << -0.6, -0.6, -0.6).finished();
  const VectorXd xs = VectorXd::Constant(3, 0.3);
  const VectorXd ys = (VectorXd(3) << -0.6, -0.6 + step, -0.6 - step).finished();
  for (const Family& f : kFamilies) {
    const DriftBasis bx = f.basis(x, y, 4), by = f.basis(xs, ys, 4);
    ASSERT_EQ(bx.dFunctionVectordP.rows(), 15) << f.name;
    for (int r = 0; r < 15; ++r) {
      const double dx = (bx.FunctionVector(r, 1) - bx.FunctionVector(r, 2)) / (2 * step);
      const double dy = (by.FunctionVector(r, 1) - by.FunctionVector(r, 2)) / (2 * step);
      // With three points, columns 0 to 2 are x derivatives and 3 to 5 y derivatives; 0 and 3
      // belong to the unshifted point.
      EXPECT_NEAR(bx.dFunctionVectordP(r, 0), dx, 1e-6) << f.name << " row " << r + 1;
      EXPECT_NEAR(by.dFunctionVectordP(r, 3), dy, 1e-6) << f.name << " row " << r + 1;
    }
  }
}

TEST(DriftBases, DegreeFiveKeepsTheFillAndSaysSo) {
  const VectorXd x = VectorXd::Constant(2, 0.5), y = VectorXd::Constant(2, 0.25);
  for (const Family& f : kFamilies) {
    ::testing::internal::CaptureStdout();
    const DriftBasis b = f.basis(x, y, 5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unimplemented option\nP = 5\n");
    ASSERT_EQ(b.FunctionVector.rows(), 21) << f.name;
    // Degree 5 adds six terms to the 15 of degree 4. Their rows exist but hold the family's fill,
    // and the derivatives stay at 15 rows.
    EXPECT_EQ(b.FunctionVector.bottomRows(6), MatrixXd::Constant(6, 2, f.fill)) << f.name;
    EXPECT_EQ(b.FunctionVector.row(0), MatrixXd::Ones(1, 2)) << f.name;
    EXPECT_EQ(b.dFunctionVectordP.rows(), 15) << f.name;
  }
}

TEST(OneDimensionalTerms, GiveTheirValuesAndRefuseBadDegrees) {
  EXPECT_DOUBLE_EQ(hermite(arr({1}), 1)(0), 2 / std::sqrt(2 * std::sqrt(std::numbers::pi)));
  EXPECT_DOUBLE_EQ(hermite(arr({1}), 2)(0), 2);
  EXPECT_DOUBLE_EQ(laguerre(arr({0}), 3)(0), 6);
  // Three elements go in, but degree 0 gives back a single constant.
  const ArrayXd zero = tcheb(arr({0.1, 0.2, 0.3}), 0);
  ASSERT_EQ(zero.size(), 1);
  EXPECT_DOUBLE_EQ(zero(0), 1 / std::sqrt(std::numbers::pi));
  EXPECT_DOUBLE_EQ(tcheb(arr({0.5}), 2)(0), std::sqrt(2 / std::numbers::pi) * -0.5);
  // Degree −2 gives the same as 2 here, whereas hermite and laguerre refuse negative degrees
  // below.
  EXPECT_DOUBLE_EQ(tcheb(arr({0.5}), -2)(0), tcheb(arr({0.5}), 2)(0));
  // Some elements outside [-1, 1]: the polynomial is evaluated there too, without a message.
  EXPECT_NEAR(tcheb(arr({0.5, 3}), 2)(1), std::sqrt(2 / std::numbers::pi) * 17, 1e-12);

  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // In the first case both elements lie outside [-1, 1], and the message ends with their values;
  // the pair 0.5 and 3 above passed because one lies inside.
  const Case cases[] = {
      {[] {
         tcheb(arr({2, 3}), 1);
       },
       "x must be in [-1,1]2  3"},
      {[] { hermite(arr({1}), 2.5); }, "n should be integer"},
      {[] { laguerre(arr({1}), 0.5); }, "n should be integer"},
      {[] { tcheb(arr({0.5}), 1.5); }, "n should be integer"},
      {[] { hermite(arr({1}), -1); }, "hermite: n must not be negative"},
      {[] { laguerre(arr({1}), -2); }, "laguerre: n must not be negative"},
      {[] { driftBasis("monom", Eigen::VectorXd(), Eigen::VectorXd(), 1); },
       "el polinomio esta mal definido; el texto que llego es \"monom\""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.message);
}

}  // namespace
}  // namespace calvian::terrain
