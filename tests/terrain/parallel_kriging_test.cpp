// The dense kernels of the all-points kriging and the kriging grid: every thread count gives the
// same bits, every vector width the same numbers to rounding, and both agree with a plain
// factorisation to 1e-12 relative.
#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <cmath>
#include <cstring>
#include <random>

#include "kriging/krige1.h"
#include "kriging/ukstd.h"
#include "kriging/variogram_model.h"
#include "platform/numeric/dense_kernels.h"
#include "platform/numeric/parallel_for.h"
#include "thread_counts.h"

namespace calvian::terrain {
namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// A survey at projected coordinates: three walked strings with a little jitter and scattered
// shots, over a terrain with a valley and a ridge; a few shots a few centimetres apart.
struct Survey {
  VectorXd x, y, z;
};

Survey survey(Index shots) {
  std::mt19937_64 random(73021);
  std::uniform_real_distribution<double> unit(0, 1), jitter(-0.4, 0.4);
  std::vector<double> xs, ys;
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 120; ++k) {
      const double t = k * 3.7;
      xs.push_back(431870.25 + 40 * s + t * std::cos(0.3 + 0.2 * s) + jitter(random));
      ys.push_back(4581230.5 + 25 * s + t * std::sin(0.3 + 0.2 * s) + 0.002 * t * t);
    }
  for (Index k = 0; k < shots; ++k) {
    xs.push_back(431820 + 520 * unit(random));
    ys.push_back(4581190 + 410 * unit(random));
    if (k % 97 == 0) {
      xs.push_back(xs.back() + 0.03);
      ys.push_back(ys.back() - 0.02);
    }
  }
  Survey s;
  s.x = Eigen::Map<VectorXd>(xs.data(), Index(xs.size()));
  s.y = Eigen::Map<VectorXd>(ys.data(), Index(ys.size()));
  s.z.resize(s.x.size());
  for (Index i = 0; i < s.x.size(); ++i) {
    const double u = (s.x(i) - 431870) / 150, v = (s.y(i) - 4581300) / 120;
    s.z(i) = 612.4 + 9 * std::sin(u) * std::cos(0.7 * v) - 4 * std::exp(-(u - v) * (u - v)) +
             0.3 * u * v;
  }
  return s;
}

// The pseudo-covariance sill − γ of the survey under a spherical variogram (positive definite).
MatrixXd covariance(const Survey& s, double sill, double range) {
  const Index n = s.x.size();
  MatrixXd K(n, n);
  for (Index j = 0; j < n; ++j)
    for (Index i = 0; i < n; ++i) {
      const double h = std::hypot(s.x(i) - s.x(j), s.y(i) - s.y(j)) / range;
      K(i, j) = h >= 1 ? 0 : sill * (1 - 1.5 * h + 0.5 * h * h * h);
    }
  K.diagonal().array() += 1e-3 * sill;
  return K;
}

double relativeDifference(const MatrixXd& a, const MatrixXd& b) {
  return (a - b).cwiseAbs().maxCoeff() / b.cwiseAbs().maxCoeff();
}

// Equal bit for bit (NaN where the other has NaN); on failure, says where they first differ.
::testing::AssertionResult sameBits(const MatrixXd& a, const MatrixXd& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols())
    return ::testing::AssertionFailure() << "the sizes differ";
  for (Index j = 0; j < a.cols(); ++j)
    for (Index i = 0; i < a.rows(); ++i)
      if (std::memcmp(&a(i, j), &b(i, j), sizeof(double)) != 0)
        return ::testing::AssertionFailure()
               << "(" << i << ", " << j << "): " << a(i, j) << " against " << b(i, j);
  return ::testing::AssertionSuccess();
}

class DenseKernels : public ::testing::Test {
 protected:
  void TearDown() override { num::useVectorWidth(num::VectorWidth::Avx512); }
};

TEST_F(DenseKernels, FactorAndSolveAgreeWithEigenAtEveryWidthAndThreadCount) {
  const Survey s = survey(700);  // 1 067 points: blocks and register tiles end part-way
  const MatrixXd K = covariance(s, 25, 180);
  const Eigen::LLT<MatrixXd> reference(K);
  ASSERT_EQ(reference.info(), Eigen::Success);
  const MatrixXd Lref = reference.matrixL();
  MatrixXd B(K.rows(), 45);
  for (Index j = 0; j < B.cols(); ++j) B.col(j) = K.col(j * 23 + 5).array() + 0.1 * j;
  const MatrixXd Xref = reference.matrixL().solve(B);

  for (auto width :
       {num::VectorWidth::Baseline, num::VectorWidth::Avx2, num::VectorWidth::Avx512}) {
    if (num::useVectorWidth(width) != width) continue;  // not on this processor
    SCOPED_TRACE(num::vectorWidthName(width));
    MatrixXd one = K;
    ASSERT_TRUE(num::choleskyInPlace(one.data(), one.rows(), one.outerStride(), 1));
    const MatrixXd L = one.triangularView<Eigen::Lower>();
    // Thread counts given to the call and set for the pool, beyond the cores of the machine.
    for (unsigned threads : {2, 3, 8}) {
      MatrixXd given = K, set = K;
      ASSERT_TRUE(num::choleskyInPlace(given.data(), given.rows(), given.outerStride(), threads));
      const testing::ScopedThreadCount pool(threads);
      ASSERT_TRUE(num::choleskyInPlace(set.data(), set.rows(), set.outerStride()));
      EXPECT_TRUE(sameBits(L, given.triangularView<Eigen::Lower>())) << threads;
      EXPECT_TRUE(sameBits(L, set.triangularView<Eigen::Lower>())) << threads;
    }
    EXPECT_TRUE(sameBits(one.triangularView<Eigen::StrictlyUpper>(),
                         K.triangularView<Eigen::StrictlyUpper>()));
    EXPECT_LT(relativeDifference(L, Lref), 1e-12);

    MatrixXd X = B;
    num::solveLowerInPlace(one.data(), one.rows(), one.outerStride(), X.data(), X.cols(),
                           X.outerStride());
    EXPECT_LT(relativeDifference(X, Xref), 1e-12);

    const Eigen::LLT<MatrixXd> adopted = num::choleskyOf(K);
    EXPECT_EQ(adopted.info(), Eigen::Success);
    EXPECT_NEAR(adopted.rcond(), reference.rcond(), 1e-9 * reference.rcond());
  }
}

TEST_F(DenseKernels, ANonPositiveDefiniteMatrixIsRefused) {
  const Survey s = survey(300);
  MatrixXd K = covariance(s, 25, 180);
  const Index k = 200;
  K(k, k) = -K(k, k);  // a negative pivot past the first block
  EXPECT_FALSE(num::choleskyInPlace(K.data(), K.rows(), K.outerStride(), 2));
  MatrixXd withNaN = covariance(s, 25, 180);
  withNaN(150, 149) = withNaN(149, 150) = std::nan("");
  EXPECT_EQ(num::choleskyOf(withNaN).info(), Eigen::NumericalIssue);
}

// All-points kriging of a grid over a box not aligned with the survey, from one thread and from
// several: the factorisation and the chunks of test points give the same bits.
TEST(ParallelKriging, OneThreadAndSeveralGiveTheSameBits) {
  const Survey s = survey(900);
  VariogramRecord v;
  v.model = 4;
  v.Sill = 25;
  v.Range = 180;
  VectorXd xt(37 * 29), yt(37 * 29);
  for (Index i = 0; i < 37; ++i)
    for (Index j = 0; j < 29; ++j) {
      const double u = i * 13.7, w = j * 11.3;
      xt(i * 29 + j) = 431835.5 + u * 0.96 - w * 0.28;
      yt(i * 29 + j) = 4581205.25 + u * 0.28 + w * 0.96;
    }
  xt(100) = std::nan("");
  Eigen::MatrixXd param(1, 2);
  param << 25, 180;
  // The thread counts set for the pool, so that the matrix's columns and the query chunks split
  // even on one core.
  const auto run = [&](unsigned threads, Eigen::Index NMAX) {
    const testing::ScopedThreadCount pool(threads);
    const MatrixXd a = krige1(s.x, s.y, v).a;
    UkstdOptions options;
    options.results = 3;
    options.NMAX = double(NMAX);
    return ukstd(s.z, a, 0, "monom   ", {4.0}, param, s.x, s.y, xt, yt, options);
  };
  const UkstdResult one = run(1, s.x.size());
  for (unsigned threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const UkstdResult several = run(threads, s.x.size());
    EXPECT_TRUE(sameBits(one.Zaster, several.Zaster));
    EXPECT_TRUE(sameBits(one.sigma, several.sigma));
    EXPECT_TRUE(sameBits(one.lambda, several.lambda));
  }
  // The local neighbourhood's chunks too.
  const UkstdResult local = run(1, 40);
  for (unsigned threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const UkstdResult localSeveral = run(threads, 40);
    EXPECT_TRUE(sameBits(local.Zaster, localSeveral.Zaster));
    EXPECT_TRUE(sameBits(local.sigma, localSeveral.sigma));
    EXPECT_TRUE(sameBits(local.lambda, localSeveral.lambda));
  }
  EXPECT_TRUE(std::isnan(one.Zaster(100)));

  // The same estimates from the bordered system solved point by point.
  const MatrixXd a = krige1(s.x, s.y, v).a;
  const MatrixXd A = a + a.transpose();
  const Eigen::PartialPivLU<MatrixXd> lu(A);
  for (Index k : {0, 311, 700, 1072}) {
    VectorXd rhs(A.rows());
    for (Index i = 0; i < s.x.size(); ++i) {
      const double h = std::hypot(s.x(i) - xt(k), s.y(i) - yt(k)) / 180;
      rhs(i) = h >= 1 ? 25 : 25 * (1.5 * h - 0.5 * h * h * h);
    }
    rhs(A.rows() - 1) = 1;
    const VectorXd w = lu.solve(rhs);
    EXPECT_NEAR(one.Zaster(k), w.head(s.x.size()).dot(s.z), 1e-12 * std::abs(one.Zaster(k)));
    EXPECT_NEAR(one.sigma(k), w.dot(rhs), 1e-9 * 25);
  }
}

}  // namespace
}  // namespace calvian::terrain

namespace calvian::terrain {
namespace {

// The models built on J0 (10, 12 and 14), evaluated on every core at once as the kriging grid
// evaluates them: each value is J0's, to 1e-15 (J0 from high-precision tables), whatever thread
// computed it.
TEST(ParallelKriging, TheBesselModelsGiveJ0OnEveryThread) {
  struct Known {
    double h, j0;
  };
  const Known known[] = {{0.5, 0.9384698072408129},      {1, 0.76519768655796655},
                         {3.7, -0.39923020337119112},    {10, -0.24593576445134834},
                         {42.25, -0.099834224661982955}, {1000.5, 0.019486559987130139}};
  const double range = 37.5, b = 1;
  for (const int model : {10, 12, 14}) {
    SCOPED_TRACE(model);
    const VariogramStructure s{model, 2.5, range, b, 1.0};
    std::vector<double> gamma(std::size(known) * 4096);
    num::parallelFor(gamma.size(),
                     [&](std::size_t k) { gamma[k] = s(known[k % std::size(known)].h * range); });
    for (std::size_t k = 0; k < gamma.size(); ++k) {
      const auto [h, j0] = known[k % std::size(known)];
      const double damping = model == 10 ? 1 : model == 12 ? std::exp(-h) : std::exp(-h * h);
      ASSERT_NEAR(gamma[k], 2.5 * (1 - damping * j0), 1e-14) << "h " << h;
    }
  }
}

}  // namespace
}  // namespace calvian::terrain
