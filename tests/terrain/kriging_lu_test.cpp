#include "kriging/kriging_lu.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace calvian::terrain {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// The bordered kriging system [Γ 1; 1ᵀ 0] of survey points under a spherical variogram: the
// matrices the factorisation is made for.
MatrixXd borderedSystem(const std::vector<double>& x, const std::vector<double>& y, double range) {
  const Eigen::Index n = Eigen::Index(x.size());
  MatrixXd A = MatrixXd::Zero(n + 1, n + 1);
  for (Eigen::Index i = 0; i < n; ++i) {
    for (Eigen::Index j = 0; j < n; ++j) {
      const double m = std::min(std::hypot(x[i] - x[j], y[i] - y[j]) / range, 1.0);
      A(i, j) = i == j ? 0.0 : 25 * (1.5 * m - 0.5 * m * m * m);
    }
    A(i, n) = A(n, i) = 1;
  }
  return A;
}

struct Factorised {
  KrigingLu lu;
  explicit Factorised(const MatrixXd& A) : lu(A.rows() + 3) {
    double* m = lu.matrix(A.rows());
    for (Eigen::Index c = 0; c < A.cols(); ++c)
      for (Eigen::Index r = 0; r < A.rows(); ++r) m[c * A.rows() + r] = A(r, c);
    lu.factorise();
  }
};

double relative(const VectorXd& p, const VectorXd& q) {
  return (p - q).cwiseAbs().maxCoeff() / q.cwiseAbs().maxCoeff();
}

TEST(KrigingLu, SolvesAndEstimatesTheConditionAsTheLibraryDoes) {
  std::mt19937_64 random(41);
  std::uniform_real_distribution<double> u(0, 1);
  struct Case {
    std::string name;
    MatrixXd A;
  };
  std::vector<Case> cases;
  for (int n : {1, 2, 5, 16, 24}) {
    MatrixXd general(n, n);
    for (double& v : general.reshaped()) v = u(random) - 0.5;
    cases.push_back({"general " + std::to_string(n), general});
    cases.push_back({"symmetric " + std::to_string(n), general + general.transpose()});
  }
  // Sixteen stations of a traverse in UTM coordinates, and the same with one station observed
  // twice 4 cm apart (a system much worse conditioned, but not singular).
  std::vector<double> x, y;
  for (int i = 0; i < 16; ++i) {
    const double s = 40 * i + 15 * u(random), t = 30 * u(random);
    x.push_back(431250 + 0.88 * s - 0.47 * t);
    y.push_back(4581730 + 0.47 * s + 0.88 * t);
  }
  cases.push_back({"survey", borderedSystem(x, y, 300)});
  x[9] = x[4] + 0.03, y[9] = y[4] + 0.04;
  cases.push_back({"near duplicate", borderedSystem(x, y, 300)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Eigen::Index n = c.A.rows();
    const Eigen::PartialPivLU<MatrixXd> reference(c.A);
    const Factorised ours(c.A);
    VectorXd b(n);
    for (double& v : b) v = u(random);
    const VectorXd expected = reference.solve(b), expectedT = reference.transpose().solve(b);
    VectorXd x1 = b, xT = b;
    ours.lu.solveInPlace(x1.data());
    ours.lu.solveTransposedInPlace(xT.data());
    const double cond = 1 / reference.rcond();
    EXPECT_LE(relative(x1, expected), 1e-15 * cond);
    EXPECT_LE(relative(xT, expectedT), 1e-15 * cond);
    EXPECT_NEAR(ours.lu.rcond(), reference.rcond(), 1e-9 * reference.rcond());
    // The bound, for the symmetric systems it is made for, against the exact value.
    if (c.A == c.A.transpose()) {
      const MatrixXd inverse = c.A.fullPivLu().inverse();
      const double exact = 1 / (c.A.cwiseAbs().colwise().sum().maxCoeff() *
                                inverse.cwiseAbs().colwise().sum().maxCoeff());
      EXPECT_GT(ours.lu.rcondLowerBound(), 0);
      EXPECT_LE(ours.lu.rcondLowerBound(), exact * (1 + 1e-12));
    }
  }
}

TEST(KrigingLu, ExactlySingularSystemsAreAlwaysToldSingular) {
  // Two stations at one position (equal rows and columns), a zero matrix, a single zero. The
  // library's estimate can miss the first, whose solves it keeps finite when the right-hand side
  // happens to be consistent; a zero pivot here always shows.
  const std::vector<double> x = {431250.5, 431262.25, 431250.5, 431301},
                            y = {4581730, 4581745.5, 4581730, 4581702.75};
  for (const MatrixXd& A : {borderedSystem(x, y, 300), MatrixXd(MatrixXd::Zero(3, 3)),
                            MatrixXd(MatrixXd::Zero(1, 1))}) {
    SCOPED_TRACE(A.rows());
    const Factorised ours(A);
    EXPECT_FALSE(ours.lu.rcond() >= std::numeric_limits<double>::epsilon()) << ours.lu.rcond();
    EXPECT_EQ(ours.lu.rcondLowerBound(), 0);
  }
  // The empty system is as well conditioned as can be, as the library says.
  const Factorised empty{MatrixXd(0, 0)};
  EXPECT_EQ(empty.lu.rcond(), Eigen::PartialPivLU<MatrixXd>(MatrixXd(0, 0)).rcond());
  EXPECT_EQ(empty.lu.rcondLowerBound(), std::numeric_limits<double>::infinity());
}

TEST(KrigingLu, StorageIsReusedForSystemsOfEveryOrderUpToItsCapacity) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> u(-1, 1);
  KrigingLu lu(9);
  for (Eigen::Index n : {9, 3, 7, 1, 9}) {
    MatrixXd A(n, n);
    for (double& v : A.reshaped()) v = u(random);
    A.diagonal().array() += 3;
    double* m = lu.matrix(n);
    std::copy(A.data(), A.data() + A.size(), m);
    lu.factorise();
    const VectorXd b = VectorXd::LinSpaced(n, 1, 2);
    VectorXd x = b;
    lu.solveInPlace(x.data());
    EXPECT_LE((A * x - b).cwiseAbs().maxCoeff(), 1e-14) << n;
  }
}

}  // namespace
}  // namespace calvian::terrain
