#pragma once

#include <Eigen/Core>
#include <vector>

namespace calvian::terrain {

// LU factorisation with partial pivoting of the small dense systems of a kriging neighbourhood,
// in storage kept from one system to the next: after the constructor nothing is allocated. The
// pivoting follows the usual rule (largest magnitude in the column, the first of equals), and
// rcond() is the same 1-norm estimate (Hager's, with Higham's extra vector) that Eigen's
// decompositions give, so the local and the full neighbourhood refuse systems on the same
// grounds; only an exact zero pivot, which Eigen's solves may step over, always counts as
// singular here. One object per thread: the estimates use scratch storage of the object.
class KrigingLu {
 public:
  // Room for systems of order up to `capacity`.
  explicit KrigingLu(Eigen::Index capacity);

  // The n × n matrix to factorise, column-major with leading dimension n, for the caller to fill.
  double* matrix(Eigen::Index n) {
    n_ = n;
    return lu_.data();
  }
  // Factorises the matrix filled through matrix(n), in place.
  void factorise();

  Eigen::Index order() const { return n_; }
  // x := A⁻¹·x and x := A⁻ᵀ·x for a vector of order().
  void solveInPlace(double* x) const;
  void solveTransposedInPlace(double* x) const;
  // An estimate of 1 / (‖A‖₁·‖A⁻¹‖₁): 0 for an exactly singular matrix, NaN when the
  // factorisation broke down on a zero pivot in a way the estimate cannot tell.
  double rcond() const;
  // For a symmetric matrix (a kriging system), a lower bound of the true 1 / (‖A‖₁·‖A⁻¹‖₁) from
  // the factors alone, for about the cost of one solve: when it is well above the threshold a
  // caller applies to rcond(), the estimate cannot fall below it either. 0 when a pivot is zero
  // or not finite.
  double rcondLowerBound() const;

 private:
  void pivotColumn(Eigen::Index k);

  Eigen::Index n_ = 0;
  std::vector<double> lu_;
  std::vector<Eigen::Index> swaps_;      // row k was swapped with row swaps_[k] at step k
  std::vector<double> inverseDiagonal_;  // 1 / U(k, k)
  double norm1_ = 0;                     // ‖A‖₁ before factorising
  // Scratch vectors of the condition estimate.
  mutable std::vector<double> v_, sign_, oldSign_;
};

}  // namespace calvian::terrain
