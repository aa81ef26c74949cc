/*
 * Turns data points and a variogram into one dense linear system, factorises it in the constructor
 * and keeps the resulting weights, so that a height costs one pass over the data points. The
 * constructor fixes the drift scaling, fills the matrix of γ values and chooses between two
 * factorisations. The queries are const and read only what it stored. The block variance is the
 * one query that needs the factors themselves, so it must follow the form that succeeded.
 */
#include "calc/kriging_dual.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "kriging/drift_bases.h"
#include "platform/numeric/dense_kernels.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// A dense system over all data points; beyond this its memory runs to gigabytes.
constexpr std::size_t kMostKrigingPoints = 10000;
// Query points per parallel task. Drift terms are built and progress is reported once per chunk.
constexpr std::size_t kChunk = 256;

}  // namespace

KrigingDual::KrigingDual(const DataPoints& merged, const terrain::VariogramRecord& v)
    : points_(merged),
      gamma_{terrain::variogramModelNumber(v.model), v.Sill, v.Range, v.b.value_or(0.0),
             v.r.value_or(terrain::kDefaultVariogramR)},
      degree_(static_cast<int>(v.P)),
      family_(v.Polin) {
  const Index N = Index(points_.size());
  if (N == 0) throw Error("kriging needs data points");
  if (points_.size() > kMostKrigingPoints)
    throw Error("kriging takes at most " + std::to_string(kMostKrigingPoints) +
                " distinct data points; this request has " + std::to_string(points_.size()));
  // Model number 0 stands for a name that was not recognised.
  if (gamma_.model == 0) throw Error("the variogram model is not one of the models 1 to 15");
  if (degree_ < 0 || degree_ > 4) throw Error("the drift degree is not one of 0 to 4");

  // Dereferencing these iterators relies on the check for N == 0 above.
  const auto [xmin, xmax] = std::minmax_element(points_.x.begin(), points_.x.end());
  const auto [ymin, ymax] = std::minmax_element(points_.y.begin(), points_.y.end());
  cx_ = 0.5 * (*xmin + *xmax);
  cy_ = 0.5 * (*ymin + *ymax);
  // Half the longer side, so both axes share one factor. Data over x 100 to 300 and y 0 to 50 get
  // centre (200, 25) and scale 100: x maps to [-1, 1] and y to [-0.25, 0.25]. A single point has
  // extent 0 and falls back to 1, which avoids a division by zero.
  scale_ = 0.5 * std::max(*xmax - *xmin, *ymax - *ymin);
  if (!(scale_ > 0)) scale_ = 1;

  // The loops visit only pairs i < j, so the diagonal keeps the zero set here.
  MatrixXd gamma = MatrixXd::Zero(N, N);
  for (Index j = 0; j < N; ++j)
    for (Index i = 0; i < j; ++i)
      gamma(i, j) = gamma(j, i) =
          gamma_(std::hypot(points_.x[std::size_t(i)] - points_.x[std::size_t(j)],
                            points_.y[std::size_t(i)] - points_.y[std::size_t(j)]));
  // The covariance form may fail after it has written w_ and m_; factorBordered then overwrites
  // both, and covarianceForm_ stays false.
  if (degree_ != 0 || !factorCovarianceForm(gamma)) factorBordered(gamma);
}

// With the constant drift alone, K = c0 − Γ is positive definite for a bounded variogram and c0
// at least its sill; the weights summing to one make the answer the same as the bordered
// system's. Returns false when K is not usable.
bool KrigingDual::factorCovarianceForm(const MatrixXd& gamma) {
  const Index N = gamma.rows();
  c0_ = std::max(gamma_.S, gamma.maxCoeff());
  llt_ = num::choleskyOf(MatrixXd::Constant(N, N, c0_) - gamma);
  // The negated comparison also rejects a NaN condition estimate.
  if (llt_.info() != Eigen::Success || !(llt_.rcond() >= std::numeric_limits<double>::epsilon()))
    return false;
  ones_ = llt_.matrixL().solve(VectorXd::Ones(N));
  const VectorXd zt = llt_.matrixL().solve(Eigen::Map<const VectorXd>(points_.z.data(), N));
  // The generalised least squares mean, (1ᵀK⁻¹Z) / (1ᵀK⁻¹1), written with the half-solved vectors.
  // One point of height 5 with c0 = 4 gives L = 2, ones_ = 0.5, zt = 2.5 and m = 1.25 / 0.25 = 5.
  m_ = VectorXd::Constant(1, ones_.dot(zt) / ones_.squaredNorm());
  // The sign is m − Z because Γ = c0 − K: the weights sum to zero, so c0 drops out and Γw + m = Z
  // holds at the data.
  w_ = llt_.matrixU().solve(m_(0) * ones_ - zt);
  if (!w_.allFinite()) return false;
  covarianceForm_ = true;
  return true;
}

void KrigingDual::factorBordered(const MatrixXd& gamma) {
  const Index N = gamma.rows();
  const MatrixXd F = driftTerms(points_.x, points_.y).transpose();  // N × terms
  const Index terms = F.cols();
  MatrixXd A = MatrixXd::Zero(N + terms, N + terms);
  A.topLeftCorner(N, N) = gamma;
  A.topRightCorner(N, terms) = F;
  A.bottomLeftCorner(terms, N) = F.transpose();
  // The zero corner block makes A indefinite, so it needs a pivoted LU and not a Cholesky factor.
  // PartialPivLU does not report singularity itself, hence the rcond test. Fewer data points than
  // drift terms, for instance, always leave A singular.
  lu_.compute(A);
  if (!(lu_.rcond() >= std::numeric_limits<double>::epsilon()))
    throw Error(
        "the kriging system is singular: the variogram does not suit the data, or the drift"
        " needs more data points spread over the plane");
  // The trailing zeros impose Fᵀw = 0, the condition that the weights cancel each drift term.
  VectorXd rhs = VectorXd::Zero(N + terms);
  for (Index i = 0; i < N; ++i) rhs(i) = points_.z[std::size_t(i)];
  const VectorXd solution = lu_.solve(rhs);
  if (!solution.allFinite()) throw Error("the kriging system could not be solved");
  w_ = solution.head(N);
  m_ = solution.tail(terms);
}

// Returns one row per term and one column per point. Fitting and queries must both come through
// here, since m_ holds coefficients for the centred and scaled coordinates.
MatrixXd KrigingDual::driftTerms(std::span<const double> x, std::span<const double> y) const {
  const Index n = Index(x.size());
  if (degree_ == 0) return MatrixXd::Ones(1, n);
  VectorXd xs(n), ys(n);
  for (Index k = 0; k < n; ++k) {
    xs(k) = (x[std::size_t(k)] - cx_) / scale_;
    ys(k) = (y[std::size_t(k)] - cy_) / scale_;
  }
  return terrain::driftBasis(family_, xs, ys, degree_).FunctionVector;  // terms × n
}

VectorXd KrigingDual::driftAt(std::span<const double> x, std::span<const double> y,
                              std::size_t k) const {
  return driftTerms(x.subspan(k, 1), y.subspan(k, 1)).col(0);
}

double KrigingDual::height(double x, double y) const {
  double z = 0;
  for (std::size_t i = 0; i < points_.size(); ++i)
    z += w_(Index(i)) * gamma_(std::hypot(x - points_.x[i], y - points_.y[i]));
  // For degree 0 the only drift term is 1, so no basis matrix is built.
  if (degree_ == 0) return z + m_(0);
  const double xs[] = {x}, ys[] = {y};
  return z + m_.dot(driftAt(xs, ys, 0));
}

std::vector<double> KrigingDual::heights(std::span<const double> x, std::span<const double> y,
                                         const num::Progress& progress) const {
  if (x.size() != y.size()) throw Error("kriging: query x and y differ in length");
  std::vector<double> z(x.size());
  // Rounds up: 600 points make 3 chunks, the last holding 88. No points make no chunks.
  const std::size_t chunks = (x.size() + kChunk - 1) / kChunk;
  std::atomic<std::size_t> done{0};
  num::parallelFor(chunks, [&](std::size_t c) {
    const std::size_t begin = c * kChunk, end = std::min(x.size(), begin + kChunk);
    const MatrixXd drift = driftTerms(x.subspan(begin, end - begin), y.subspan(begin, end - begin));
    for (std::size_t k = begin; k < end; ++k) {
      double sum = 0;
      for (std::size_t i = 0; i < points_.size(); ++i)
        sum += w_(Index(i)) * gamma_(std::hypot(x[k] - points_.x[i], y[k] - points_.y[i]));
      z[k] = sum + m_.dot(drift.col(Index(k - begin)));
    }
    // Counts finished chunks, not the chunk index, because chunks can finish in any order.
    if (progress) progress(double(++done) / double(chunks));
  });
  return z;
}

// Costs four full height sums. delta must not be zero, as it is the divisor.
std::array<double, 2> KrigingDual::gradient(double x, double y, double delta) const {
  return {(height(x + delta, y) - height(x - delta, y)) / (2 * delta),
          (height(x, y + delta) - height(x, y - delta)) / (2 * delta)};
}

// The three spans must be equally long. Only the sum of the weights is checked, not each weight.
double KrigingDual::blockVariance(std::span<const double> x, std::span<const double> y,
                                  std::span<const double> weight) const {
  const std::size_t M = x.size();
  double total = 0;
  for (double w : weight) total += w;
  if (M == 0 || !(total > 0)) throw Error("block kriging needs points of positive weight");
  const Index N = Index(points_.size());
  const MatrixXd drift = driftTerms(x, y);  // terms × M
  const Index terms = drift.rows();

  VectorXd rhs = VectorXd::Zero(N + terms);
  num::parallelFor(std::size_t(N), [&](std::size_t i) {
    double sum = 0;
    for (std::size_t k = 0; k < M; ++k)
      sum += weight[k] * gamma_(std::hypot(x[k] - points_.x[i], y[k] - points_.y[i]));
    // A weighted mean: weights 1 and 3 with γ values 2 and 6 give 20 / 4 = 5.
    rhs(Index(i)) = sum / total;
  });
  for (std::size_t k = 0; k < M; ++k) rhs.tail(terms) += (weight[k] / total) * drift.col(Index(k));

  // γ̄(B, B): row sums first, then their total in order, so threading does not change it.
  std::vector<double> rows(M);
  num::parallelFor(M, [&](std::size_t k) {
    double sum = 0;
    for (std::size_t l = 0; l < M; ++l)
      sum += weight[l] * gamma_(std::hypot(x[k] - x[l], y[k] - y[l]));
    rows[k] = weight[k] * sum;
  });
  double within = 0;
  for (double r : rows) within += r;
  within /= total * total;

  // σ² = [λ; μ]·[γ̄; f̄] − γ̄(B, B), [λ; μ] the solution for the block's right-hand side. In the
  // covariance form, with b = L⁻¹·γ̄ and v = L⁻¹·1, that product is (1 + v·b)²/(v·v) − b·b − c0.
  double product = 0;
  // Only the factor of the chosen form is usable here. With one data point, c0 = 4 and γ̄ = 1, b
  // is 0.5 and v·b is 0.25, so the product is 6.25 − 0.25 − 4 = 2, twice γ̄.
  if (covarianceForm_) {
    const VectorXd b = llt_.matrixL().solve(rhs.head(N));
    const double vb = ones_.dot(b);
    product = (1 + vb) * (1 + vb) / ones_.squaredNorm() - b.squaredNorm() - c0_;
  } else {
    const VectorXd solution = lu_.solve(rhs);
    if (!solution.allFinite()) throw Error("the block kriging system could not be solved");
    product = solution.dot(rhs);
  }
  // Rounding can push a variance near zero slightly below it.
  return std::max(product - within, 0.0);
}

}  // namespace calvian::calc
