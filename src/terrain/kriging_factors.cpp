/*
 * Factorises a kriging system once and reuses it for the dual weights and for batches of test
 * points. The constructor tries a Cholesky factor of the covariance form and falls back to an LU
 * of the full bordered matrix. Whether llt_ is set decides which path dual() and solve() take, and
 * both paths solve the same equations.
 */
#include "terrain/kriging_factors.h"

#include <cmath>
#include <limits>

#include "platform/value/error.h"
#include "terrain/kriging_problem.h"

namespace calvian::terrain {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using Finite = Eigen::Array<bool, Eigen::Dynamic, 1>;

KrigingFactors::KrigingFactors(const MatrixXd& a, const VectorXd& Z, double sills) : Z_(Z) {
  // Without data there is no largest matrix value to take, so the covariance form is not tried.
  if (Z.size() > 0 && factoriseCovariance(a, sills)) return;
  lu_.emplace(a + a.transpose());
  requireSolvable(*lu_, "");
}

bool KrigingFactors::factoriseCovariance(const MatrixXd& a, double sills) {
  const Index N = Z_.size();
  const auto corner = a.topLeftCorner(N, N);
  const auto Gamma = corner + corner.transpose();
  // The largest value the variogram can reach, as far as the structures tell; unbounded
  // models contribute their sill and rely on the largest value in the matrix.
  c0_ = std::max(sills, Gamma.maxCoeff());
  // Turning the variogram into c0 minus itself keeps the solution: the weights sum to 1 in solve()
  // and to 0 in dual(), so the constant cancels or is absorbed in the formulas.
  Eigen::LLT<MatrixXd> llt(MatrixXd::Constant(N, N, c0_) - Gamma);
  // A NaN estimate declines the factor too.
  if (llt.info() != Eigen::Success || !(llt.rcond() >= std::numeric_limits<double>::epsilon()))
    return false;
  const auto L = llt.matrixL();
  v_ = L.solve(VectorXd::Ones(N));  // L⁻¹·1
  zt_ = L.solve(Z_);                // L⁻¹·Z
  vv_ = v_.squaredNorm();
  vz_ = v_.dot(zt_);
  // Moved last, since L is a view into llt and the solves above still read it.
  llt_ = std::move(llt);
  return true;
}

KrigingFactors::Dual KrigingFactors::dual() const {
  Dual d;
  if (llt_) {
    // This m makes the weights sum to 0, the condition the bordered system states with its last
    // row.
    d.m = vz_ / vv_;
    d.w = llt_->matrixU().solve(d.m * v_ - zt_);
    // Thrown only for finite heights; a NaN height passes through to the result.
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

void KrigingFactors::solve(const MatrixXd& G, const Finite& finite, Eigen::Ref<VectorXd> Zaster,
                           Eigen::Ref<VectorXd> sigma, MatrixXd* lambda) const {
  if (llt_)
    solveCovariance(G, finite, Zaster, sigma, lambda);
  else
    solveBordered(G, finite, Zaster, sigma, lambda);
}

void KrigingFactors::solveCovariance(const MatrixXd& G, const Finite& finite,
                                     Eigen::Ref<VectorXd> Zaster, Eigen::Ref<VectorXd> sigma,
                                     MatrixXd* lambda) const {
  MatrixXd U = c0_ - G.array();
  llt_->matrixL().solveInPlace(U);  // U = L⁻¹·k for every test point
  const Eigen::RowVectorXd vu = v_.transpose() * U;
  // The multiplier that brings each point's weights to a sum of 1.
  const Eigen::RowVectorXd mu = (1 - vu.array()) / vv_;
  sigma = (c0_ - U.colwise().squaredNorm().array() + (1 - vu.array()).square() / vv_).transpose();
  Zaster = (U.transpose() * zt_).array() + mu.transpose().array() * vz_;
  if (lambda) {
    // U is overwritten to save a matrix, so sigma and Zaster must be computed before this.
    U += v_ * mu;
    llt_->matrixU().solveInPlace(U);  // λ = L⁻ᵀ·(u + μ·v)
    *lambda = std::move(U);
  }
  // Only points marked finite can throw; others may carry a non-finite sigma to the caller.
  for (Index k = 0; k < G.cols(); ++k)
    if (finite(k) && !std::isfinite(sigma(k))) throw Error(kNotFinite);
}

void KrigingFactors::solveBordered(const MatrixXd& G, const Finite& finite,
                                   Eigen::Ref<VectorXd> Zaster, Eigen::Ref<VectorXd> sigma,
                                   MatrixXd* lambda) const {
  const Index N = Z_.size(), count = G.cols();
  MatrixXd B(N + 1, count);
  // The row of ones is the condition that the weights sum to 1; the last row of the solution is
  // the multiplier.
  B << G, Eigen::RowVectorXd::Ones(count);
  const MatrixXd solution = lu_->solve(B);
  for (Index k = 0; k < count; ++k)
    if (finite(k) && !solution.col(k).allFinite()) throw Error(kNotFinite);
  Zaster = solution.topRows(N).transpose() * Z_;
  // Weights times variogram values, plus the multiplier times 1.
  sigma = solution.cwiseProduct(B).colwise().sum().transpose();
  if (lambda) *lambda = solution.topRows(N);
}

}  // namespace calvian::terrain
