#include "kriging/kriging_factors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kriging/kriging_problem.h"
#include "platform/numeric/dense_kernels.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::terrain {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using Finite = Eigen::Array<bool, Eigen::Dynamic, 1>;

KrigingFactors::KrigingFactors(const MatrixXd& a, const VectorXd& Z, double sills) : Z_(Z) {
  if (Z.size() > 0 && factoriseCovariance(a, sills)) return;
  lu_.emplace(a + a.transpose());
  requireSolvable(*lu_, "");
}

bool KrigingFactors::factoriseCovariance(const MatrixXd& a, double sills) {
  const Index N = Z_.size();
  // Γ = a + aᵀ, formed into its lower triangle (the factor reads no more), a block of columns
  // at a time on every core.
  MatrixXd K(N, N);
  std::vector<double> columnMax(std::size_t(N), -std::numeric_limits<double>::infinity());
  constexpr std::size_t kColumns = 64;
  num::parallelChunks(std::size_t(N), kColumns, 0, [&](std::size_t from, std::size_t to) {
    const Index first = Index(from), last = Index(to);
    for (Index j = first; j < last; ++j) K.col(j).tail(N - j) = a.col(j).segment(j, N - j);
    // aᵀ's part read down a's columns, a block of K's columns a row at a time.
    for (Index i = first; i < N; ++i) {
      const double* row = a.col(i).data();
      for (Index j = first; j < std::min(last, i + 1); ++j) K(i, j) += row[j];
    }
    for (Index j = first; j < last; ++j)
      columnMax[std::size_t(j)] = K.col(j).tail(N - j).maxCoeff();
  });
  // The largest value the variogram can reach, as far as the structures tell; unbounded
  // models contribute their sill and rely on the largest value in the matrix.
  c0_ = std::max(sills, *std::max_element(columnMax.begin(), columnMax.end()));
  num::parallelChunks(std::size_t(N), kColumns, 0, [&](std::size_t from, std::size_t to) {
    for (Index j = Index(from); j < Index(to); ++j) {
      double* column = K.col(j).data();
      for (Index i = j; i < N; ++i) column[i] = c0_ - column[i];
    }
  });
  Eigen::LLT<MatrixXd> llt = num::choleskyOf(std::move(K));
  // A NaN estimate declines the factor too.
  if (llt.info() != Eigen::Success || !(llt.rcond() >= std::numeric_limits<double>::epsilon()))
    return false;
  const auto L = llt.matrixL();
  v_ = L.solve(VectorXd::Ones(N));  // L⁻¹·1
  zt_ = L.solve(Z_);                // L⁻¹·Z
  vv_ = v_.squaredNorm();
  vz_ = v_.dot(zt_);
  llt_ = std::move(llt);
  return true;
}

KrigingFactors::Dual KrigingFactors::dual() const {
  Dual d;
  if (llt_) {
    d.m = vz_ / vv_;
    d.w = llt_->matrixU().solve(d.m * v_ - zt_);
    if (Z_.allFinite() && !d.w.allFinite()) throw Error(kNotFinite);
    return d;
  }
  const Index N = Z_.size();
  VectorXd z0(N + 1);
  z0 << Z_, 0.0;
  const VectorXd wm = lu_->solve(z0);
  if (Z_.allFinite() && !wm.allFinite()) throw Error(kNotFinite);
  d.w = wm.head(N);
  d.m = wm(N);
  return d;
}

void KrigingFactors::solve(MatrixXd& G, const Finite& finite, Eigen::Ref<VectorXd> Zaster,
                           Eigen::Ref<VectorXd> sigma, MatrixXd* lambda) const {
  if (llt_)
    solveCovariance(G, finite, Zaster, sigma, lambda);
  else
    solveBordered(G, finite, Zaster, sigma, lambda);
}

void KrigingFactors::solveCovariance(MatrixXd& G, const Finite& finite, Eigen::Ref<VectorXd> Zaster,
                                     Eigen::Ref<VectorXd> sigma, MatrixXd* lambda) const {
  // k = c0 − γ, then U = L⁻¹·k, in G's own storage.
  MatrixXd& U = G;
  U.array() = c0_ - U.array();
  const MatrixXd& factor = llt_->matrixLLT();
  num::solveLowerInPlace(factor.data(), factor.rows(), factor.outerStride(), U.data(), U.cols(),
                         U.outerStride());  // U = L⁻¹·k for every test point
  const Eigen::RowVectorXd vu = v_.transpose() * U;
  const Eigen::RowVectorXd mu = (1 - vu.array()) / vv_;
  sigma = (c0_ - U.colwise().squaredNorm().array() + (1 - vu.array()).square() / vv_).transpose();
  Zaster = (U.transpose() * zt_).array() + mu.transpose().array() * vz_;
  if (lambda) {
    U += v_ * mu;
    llt_->matrixU().solveInPlace(U);  // λ = L⁻ᵀ·(u + μ·v)
    *lambda = U;
  }
  for (Index k = 0; k < U.cols(); ++k)
    if (finite(k) && !std::isfinite(sigma(k))) throw Error(kNotFinite);
}

void KrigingFactors::solveBordered(const MatrixXd& G, const Finite& finite,
                                   Eigen::Ref<VectorXd> Zaster, Eigen::Ref<VectorXd> sigma,
                                   MatrixXd* lambda) const {
  const Index N = Z_.size(), count = G.cols();
  MatrixXd B(N + 1, count);
  B << G, Eigen::RowVectorXd::Ones(count);
  const MatrixXd solution = lu_->solve(B);
  for (Index k = 0; k < count; ++k)
    if (finite(k) && !solution.col(k).allFinite()) throw Error(kNotFinite);
  Zaster = solution.topRows(N).transpose() * Z_;
  sigma = solution.cwiseProduct(B).colwise().sum().transpose();
  if (lambda) *lambda = solution.topRows(N);
}

}  // namespace calvian::terrain
