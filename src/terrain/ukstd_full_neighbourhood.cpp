// Kriging with every data point in every estimate. The system is factorised once and the
// right-hand sides of the test points are solved a chunk at a time, so the working memory stays
// at a few N × chunk blocks whatever the number of test points.
//
// When the variogram allows it, the bordered system [Γ 1; 1ᵀ 0] is rewritten with the
// pseudo-covariance K = c0 − Γ, which is positive definite for a bounded variogram and c0 at
// least its sill. The Cholesky factor L of K then gives the weights and the variance with one
// triangular solve per right-hand side instead of the two of an LU factorisation. The answer is
// the same: the weights sum to one, so adding a constant to every variogram value changes
// nothing. Other variograms are solved through the LU factorisation of the bordered system.
#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <cmath>
#include <limits>

#include "platform/value/error.h"
#include "terrain/kriging_problem.h"
#include "terrain/parallel_chunks.h"

namespace calvian::terrain {

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr std::size_t kChunk = 256;

// γ between every data point (rows) and test points [begin, end) (columns).
MatrixXd gammaBlock(const KrigingProblem& p, Index begin, Index end) {
  const Index N = p.N();
  MatrixXd G(N, end - begin);
  for (Index k = begin; k < end; ++k) {
    double* column = G.col(k - begin).data();
    for (Index i = 0; i < N; ++i) column[i] = p.gamma(i, k);
  }
  return G;
}

bool testPointIsFinite(const KrigingProblem& p, Index k) {
  return std::isfinite(p.Xtest(k)) && std::isfinite(p.Ytest(k));
}

// The dual form: the estimate at a test point is γᵀw + m and its gradient ∇γᵀw, where
// [w; m] = A⁻¹·[Z; 0] (A is symmetric). One solve serves every test point.
struct Dual {
  VectorXd w;
  double m = 0;
};

void estimatesFromDual(const Dual& dual, const MatrixXd& G, Index begin, UkstdResult& result) {
  result.Zaster.segment(begin, G.cols()) = (G.transpose() * dual.w).array() + dual.m;
}

void gradientsFromDual(const KrigingProblem& p, const Dual& dual, Index begin, Index end,
                       UkstdResult& result) {
  // The drift is constant, so its derivative row adds nothing.
  for (Index k = begin; k < end; ++k) {
    double gx = 0, gy = 0;
    for (Index i = 0; i < p.N(); ++i) {
      const auto [dx, dy] = p.gammaGradient(i, k);
      gx += dx * dual.w(i);
      gy += dy * dual.w(i);
    }
    result.Zgrad(k, 0) = gx;
    result.Zgrad(k, 1) = gy;
  }
}

// The system a + aᵀ, formed where it is used so that no copy of it is kept.
auto symmetric(const MatrixXd& a) {
  return a + a.transpose();
}

// The largest value the variogram can reach, as far as the structures tell; unbounded models
// contribute their sill and rely on the largest value between the data points.
double sillBound(const KrigingProblem& p) {
  double sills = 0;
  for (const auto& s : p.structures) sills += s.S;
  return std::max(sills, symmetric(p.a).topLeftCorner(p.N(), p.N()).maxCoeff());
}

// Returns false when K is not positive definite or too badly conditioned for this form.
bool krigeCovarianceForm(const KrigingProblem& p, UkstdResult& result) {
  const Index N = p.N();
  if (N == 0) return false;
  const double c0 = sillBound(p);
  const Eigen::LLT<MatrixXd> llt(MatrixXd::Constant(N, N, c0) - symmetric(p.a).topLeftCorner(N, N));
  if (llt.info() != Eigen::Success || !(llt.rcond() >= std::numeric_limits<double>::epsilon()))
    return false;
  const auto L = llt.matrixL();
  const VectorXd v = L.solve(VectorXd::Ones(N));  // L⁻¹·1
  const VectorXd zt = L.solve(p.Z);               // L⁻¹·Z
  const double vv = v.squaredNorm(), vz = v.dot(zt);

  Dual dual;
  if (p.results == 1 || p.results == 5) {
    dual.m = vz / vv;
    dual.w = llt.matrixU().solve(dual.m * v - zt);
    if (p.Z.allFinite() && !dual.w.allFinite()) throw Error(kNotFinite);
  }

  parallelChunks(
      std::size_t(p.M()), kChunk, p.threads,
      [&](std::size_t from, std::size_t to) {
        const Index begin = Index(from), end = Index(to), count = end - begin;
        const MatrixXd G = gammaBlock(p, begin, end);
        if (p.results == 1) {
          estimatesFromDual(dual, G, begin, result);
        } else {
          MatrixXd U = c0 - G.array();
          L.solveInPlace(U);  // U = L⁻¹·k for every test point
          const Eigen::RowVectorXd vu = v.transpose() * U;
          const Eigen::RowVectorXd mu = (1 - vu.array()) / vv;
          result.sigma.segment(begin, count) =
              (c0 - U.colwise().squaredNorm().array() + (1 - vu.array()).square() / vv).transpose();
          result.Zaster.segment(begin, count) =
              (U.transpose() * zt).array() + mu.transpose().array() * vz;
          if (p.results >= 3) {
            U += v * mu;
            llt.matrixU().solveInPlace(U);  // λ = L⁻ᵀ·(u + μ·v)
            result.lambda.middleCols(begin, count) = U;
          }
          for (Index k = begin; k < end; ++k)
            if (testPointIsFinite(p, k) && !std::isfinite(result.sigma(k))) throw Error(kNotFinite);
        }
        if (p.results == 5) gradientsFromDual(p, dual, begin, end, result);
      },
      p.progress);
  return true;
}

void krigeBordered(const KrigingProblem& p, UkstdResult& result) {
  const Index N = p.N();
  const Eigen::PartialPivLU<MatrixXd> lu(symmetric(p.a));
  requireSolvable(lu, "");

  Dual dual;
  if (p.results == 1 || p.results == 5) {
    VectorXd z0(N + 1);
    z0 << p.Z, 0.0;
    const VectorXd wm = lu.solve(z0);
    if (p.Z.allFinite() && !wm.allFinite()) throw Error(kNotFinite);
    dual.w = wm.head(N);
    dual.m = wm(N);
  }

  parallelChunks(
      std::size_t(p.M()), kChunk, p.threads,
      [&](std::size_t from, std::size_t to) {
        const Index begin = Index(from), end = Index(to), count = end - begin;
        const MatrixXd G = gammaBlock(p, begin, end);
        if (p.results == 1) {
          estimatesFromDual(dual, G, begin, result);
        } else {
          MatrixXd B(N + 1, count);
          B << G, Eigen::RowVectorXd::Ones(count);
          const MatrixXd solution = lu.solve(B);
          for (Index k = begin; k < end; ++k)
            if (testPointIsFinite(p, k) && !solution.col(k - begin).allFinite())
              throw Error(kNotFinite);
          result.Zaster.segment(begin, count) = solution.topRows(N).transpose() * p.Z;
          result.sigma.segment(begin, count) = solution.cwiseProduct(B).colwise().sum().transpose();
          if (p.results >= 3) result.lambda.middleCols(begin, count) = solution.topRows(N);
        }
        if (p.results == 5) gradientsFromDual(p, dual, begin, end, result);
      },
      p.progress);
}

}  // namespace

void krigeFullNeighbourhood(const KrigingProblem& p, UkstdResult& result) {
  // Besides the caller's matrix, one N × N factorisation at a time.
  if (!krigeCovarianceForm(p, result)) krigeBordered(p, result);
}

}  // namespace calvian::terrain
