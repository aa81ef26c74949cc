#include "calc/cross_validation.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr Index kBlock = 64;

// The diagonal of Q and Q·Z, Q = C⁻¹ − C⁻¹1(1ᵀC⁻¹1)⁻¹1ᵀC⁻¹ for the pseudo-covariance
// C = c0 − Γ = L·Lᵀ. The diagonal of C⁻¹ holds the squared column norms of L⁻¹, whose column j
// starts at row j, so each block of columns solves only the trailing part of L.
bool fromCholesky(const MatrixXd& C, const VectorXd& Z, VectorXd& diagonal, VectorXd& QZ) {
  const Index N = C.rows();
  const Eigen::LLT<MatrixXd> llt(C);
  if (llt.info() != Eigen::Success ||
      !(llt.rcond() >= 1e3 * std::numeric_limits<double>::epsilon()))
    return false;
  const MatrixXd& L = llt.matrixLLT();
  VectorXd inverseDiagonal(N);
  const Index blocks = (N + kBlock - 1) / kBlock;
  num::parallelFor(std::size_t(blocks), [&](std::size_t b) {
    const Index begin = Index(b) * kBlock, width = std::min(kBlock, N - begin);
    MatrixXd E = MatrixXd::Zero(N - begin, width);
    E.topRows(width).setIdentity();
    L.bottomRightCorner(N - begin, N - begin).triangularView<Eigen::Lower>().solveInPlace(E);
    inverseDiagonal.segment(begin, width) = E.colwise().squaredNorm().transpose();
  });
  const VectorXd v = llt.solve(VectorXd::Ones(N));
  const VectorXd w = llt.solve(Z);
  const double s = v.sum();
  diagonal = inverseDiagonal.array() - v.array().square() / s;
  QZ = w - v * (v.dot(Z) / s);
  return true;
}

// The same from the bordered system when the pseudo-covariance is not positive definite.
bool fromBordered(const MatrixXd& C, const VectorXd& Z, VectorXd& diagonal, VectorXd& QZ) {
  const Index N = C.rows();
  MatrixXd K = MatrixXd::Zero(N + 1, N + 1);
  K.topLeftCorner(N, N) = C;
  K.topRightCorner(N, 1).setOnes();
  K.bottomLeftCorner(1, N).setOnes();
  const Eigen::PartialPivLU<MatrixXd> lu(K);
  if (!(lu.rcond() >= std::numeric_limits<double>::epsilon())) return false;
  // Q's columns a block at a time, on every core.
  MatrixXd Q(N, N);
  const Index blocks = (N + kBlock - 1) / kBlock;
  num::parallelFor(std::size_t(blocks), [&](std::size_t b) {
    const Index begin = Index(b) * kBlock, width = std::min(kBlock, N - begin);
    MatrixXd E = MatrixXd::Zero(N + 1, width);
    E.middleRows(begin, width).setIdentity();
    Q.middleCols(begin, width) = lu.solve(E).topRows(N);
  });
  diagonal = Q.diagonal();
  QZ = Q * Z;
  return true;
}

}  // namespace

std::optional<CrossValidation> leaveOneOut(const DataPoints& points,
                                           const terrain::VariogramStructure& gamma) {
  const Index N = Index(points.size());
  if (N < 3) return std::nullopt;
  MatrixXd C(N, N);
  num::parallelFor(std::size_t(N), [&](std::size_t j) {
    for (Index i = 0; i < N; ++i)
      C(i, Index(j)) = gamma(std::hypot(points.x[i] - points.x[j], points.y[i] - points.y[j]));
  });
  // Γ becomes a covariance by C = c0 − Γ; the weights do not change since they sum to one.
  const double c0 = std::max(gamma.S, C.maxCoeff());
  C = (c0 - C.array()).matrix();
  const Eigen::Map<const VectorXd> Z(points.z.data(), N);

  // A bounded variogram valid for these points makes C positive definite; when the Cholesky
  // factorisation fails it is not (or the system is hopelessly ill-conditioned). Only the
  // unbounded power model needs the bordered system.
  VectorXd diagonal, QZ;
  const bool unbounded = gamma.model == 7;
  if (!fromCholesky(C, Z, diagonal, QZ) && !(unbounded && fromBordered(C, Z, diagonal, QZ)))
    return std::nullopt;
  CrossValidation cv;
  for (Index i = 0; i < N; ++i) {
    if (!(diagonal(i) > 0)) return std::nullopt;
    const double error = QZ(i) / diagonal(i), variance = 1 / diagonal(i);
    cv.mse += error * error;
    cv.msse += error * error / variance;
  }
  cv.mse /= double(N);
  cv.msse /= double(N);
  if (!std::isfinite(cv.mse) || !std::isfinite(cv.msse)) return std::nullopt;
  return cv;
}

}  // namespace calvian::calc
