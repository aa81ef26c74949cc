#include "kriging/kriging_lu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace calvian::terrain {

using Eigen::Index;

namespace {

double sumOfMagnitudes(const double* v, Index n) {
  double sum = 0;
  for (Index i = 0; i < n; ++i) sum += std::fabs(v[i]);
  return sum;
}

// The larger of the two, or NaN when either is.
double largerOrNaN(double a, double b) {
  return a < b || std::isnan(b) ? b : a;
}

}  // namespace

KrigingLu::KrigingLu(Index capacity)
    : lu_(std::size_t(capacity * capacity)),
      swaps_(std::size_t(capacity)),
      inverseDiagonal_(std::size_t(capacity)),
      v_(std::size_t(capacity)),
      sign_(std::size_t(capacity)),
      oldSign_(std::size_t(capacity)) {}

// Chooses the pivot of column k, swaps its row into place across the whole matrix and divides
// the column below the diagonal by it.
void KrigingLu::pivotColumn(Index k) {
  const Index n = n_;
  double* a = lu_.data();
  double* column = a + k * n;
  Index pivot = k;
  double largest = std::fabs(column[k]);
  for (Index i = k + 1; i < n; ++i)
    if (std::fabs(column[i]) > largest) {
      largest = std::fabs(column[i]);
      pivot = i;
    }
  swaps_[std::size_t(k)] = pivot;
  if (largest == 0) return;
  if (pivot != k)
    for (Index c = 0; c < n; ++c) std::swap(a[c * n + k], a[c * n + pivot]);
  const double diagonal = column[k];
  for (Index i = k + 1; i < n; ++i) column[i] /= diagonal;
}

void KrigingLu::factorise() {
  const Index n = n_;
  double* a = lu_.data();
  norm1_ = 0;
  for (Index c = 0; c < n; ++c) norm1_ = largerOrNaN(norm1_, sumOfMagnitudes(a + c * n, n));

  // Right-looking elimination, two columns per pass over the trailing columns: each element
  // takes the two updates in the order single steps would, so the numbers are those of the
  // one-column elimination with half the passes. A zero column below the diagonal is left as
  // it is, so the zero pivot shows in rcond() rather than as a division here.
  Index k = 0;
  for (; k + 1 < n; k += 2) {
    pivotColumn(k);
    {
      const double* __restrict first = a + k * n;
      double* __restrict second = a + (k + 1) * n;
      const double factor = second[k];
      for (Index i = k + 1; i < n; ++i) second[i] -= first[i] * factor;
    }
    pivotColumn(k + 1);
    const double* __restrict first = a + k * n;
    const double* __restrict second = a + (k + 1) * n;
    for (Index c = k + 2; c < n; ++c) {
      double* __restrict target = a + c * n;
      const double u0 = target[k];
      const double u1 = target[k + 1] -= first[k + 1] * u0;
      for (Index i = k + 2; i < n; ++i) {
        const double t = target[i] - first[i] * u0;
        target[i] = t - second[i] * u1;
      }
    }
  }
  if (k < n) pivotColumn(k);
  for (Index i = 0; i < n; ++i) inverseDiagonal_[std::size_t(i)] = 1 / a[i * n + i];
}

void KrigingLu::solveInPlace(double* __restrict x) const {
  const Index n = n_;
  const double* __restrict a = lu_.data();
  const double* __restrict inverseDiagonal = inverseDiagonal_.data();
  for (Index k = 0; k < n; ++k) std::swap(x[k], x[swaps_[std::size_t(k)]]);
  // L (unit diagonal), then U, column by column.
  for (Index k = 0; k < n; ++k) {
    const double* column = a + k * n;
    const double xk = x[k];
    for (Index i = k + 1; i < n; ++i) x[i] -= column[i] * xk;
  }
  for (Index k = n - 1; k >= 0; --k) {
    const double* column = a + k * n;
    const double xk = x[k] *= inverseDiagonal[k];
    for (Index i = 0; i < k; ++i) x[i] -= column[i] * xk;
  }
}

void KrigingLu::solveTransposedInPlace(double* __restrict x) const {
  const Index n = n_;
  const double* __restrict a = lu_.data();
  const double* __restrict inverseDiagonal = inverseDiagonal_.data();
  // Uᵀ, then Lᵀ (unit diagonal), each a dot product with a column.
  for (Index k = 0; k < n; ++k) {
    const double* column = a + k * n;
    double sum = x[k];
    for (Index i = 0; i < k; ++i) sum -= column[i] * x[i];
    x[k] = sum * inverseDiagonal[k];
  }
  for (Index k = n - 1; k >= 0; --k) {
    const double* column = a + k * n;
    double sum = x[k];
    for (Index i = k + 1; i < n; ++i) sum -= column[i] * x[i];
    x[k] = sum;
  }
  for (Index k = n - 1; k >= 0; --k) std::swap(x[k], x[swaps_[std::size_t(k)]]);
}

double KrigingLu::rcondLowerBound() const {
  const Index n = n_;
  if (n == 0) return std::numeric_limits<double>::infinity();
  const double* __restrict a = lu_.data();
  double* __restrict x = v_.data();
  // For a symmetric A, ‖A⁻¹‖₁ = ‖A⁻¹‖∞ <= ‖U⁻¹‖∞·‖L⁻¹‖∞ (the row swaps keep row sums). For a
  // triangular T, ‖T⁻¹‖∞ <= ‖M(T)⁻¹‖∞ with M(T) its comparison matrix (|diagonal|, minus
  // |off-diagonal|), whose inverse is non-negative: the largest entry of x in M(T)·x = 1.
  // Nothing cancels, so the bound holds to rounding.
  std::fill(x, x + n, 1.0);
  for (Index k = 0; k < n; ++k) {
    const double* __restrict column = a + k * n;
    const double xk = x[k];
    for (Index i = k + 1; i < n; ++i) x[i] += std::fabs(column[i]) * xk;
  }
  double boundL = 0;
  for (Index k = 0; k < n; ++k) boundL = largerOrNaN(boundL, x[k]);
  std::fill(x, x + n, 1.0);
  for (Index k = n - 1; k >= 0; --k) {
    const double* __restrict column = a + k * n;
    const double xk = x[k] *= std::fabs(inverseDiagonal_[std::size_t(k)]);
    for (Index i = 0; i < k; ++i) x[i] += std::fabs(column[i]) * xk;
  }
  double boundU = 0;
  for (Index k = 0; k < n; ++k) boundU = largerOrNaN(boundU, x[k]);
  const double bound = norm1_ * boundU * boundL;
  return bound > 0 ? 1 / bound : 0;
}

double KrigingLu::rcond() const {
  const Index n = n_;
  if (n == 0) return std::numeric_limits<double>::infinity();
  if (norm1_ == 0) return 0;
  if (n == 1) return 1;

  // A lower bound of ‖A⁻¹‖₁ = max over j of ‖A⁻¹·e_j‖₁, raised by moving towards the best e_j
  // along the sign vector of the current A⁻¹·v (at most four steps).
  double* v = v_.data();
  double* sign = sign_.data();
  double* oldSign = oldSign_.data();
  std::fill(v, v + n, 1.0 / double(n));
  solveInPlace(v);
  double lowerBound = sumOfMagnitudes(v, n);
  double oldLowerBound = lowerBound;
  Index oldLargest = -1;
  for (int step = 0; step < 4; ++step) {
    for (Index i = 0; i < n; ++i) sign[i] = v[i] < 0 ? -1.0 : 1.0;
    if (step > 0 && std::equal(sign, sign + n, oldSign)) break;
    std::copy(sign, sign + n, v);
    solveTransposedInPlace(v);
    Index largest = 0;
    double largestMagnitude = std::fabs(v[0]);
    for (Index i = 1; i < n; ++i)
      if (std::fabs(v[i]) > largestMagnitude) {
        largestMagnitude = std::fabs(v[i]);
        largest = i;
      }
    if (largest == oldLargest) break;
    std::fill(v, v + n, 0.0);
    v[largest] = 1;
    solveInPlace(v);
    lowerBound = sumOfMagnitudes(v, n);
    if (lowerBound <= oldLowerBound) break;
    std::copy(sign, sign + n, oldSign);
    oldLargest = largest;
    oldLowerBound = lowerBound;
  }
  // Higham's check with alternating signs of slowly growing size, for the matrices whose large
  // entries cancel out of the steps above.
  double alternating = 1;
  for (Index i = 0; i < n; ++i) {
    v[i] = alternating * (1 + double(i) / double(n - 1));
    alternating = -alternating;
  }
  solveInPlace(v);
  const double alternateBound = 2 * sumOfMagnitudes(v, n) / (3 * double(n));
  const double inverseNorm = std::max(lowerBound, alternateBound);
  return inverseNorm == 0 ? 0 : (1 / inverseNorm) / norm1_;
}

}  // namespace calvian::terrain
