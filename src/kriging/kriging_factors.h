#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>
#include <optional>

namespace calvian::terrain {

// The ordinary kriging system [Γ 1; 1ᵀ 0] of one data set and variogram, factorised once. Every
// full-neighbourhood estimate (the terrain grid, the explorer under the pointer) solves through
// these factors, so the same data and variogram give the same numbers everywhere.
//
// When the variogram allows it, the system is rewritten with the pseudo-covariance K = c0 − Γ,
// which is positive definite for a bounded variogram and c0 at least its sill. The Cholesky
// factor L of K then gives the weights and the variance with one triangular solve per
// right-hand side instead of the two of an LU factorisation. The answer is the same: the weights
// sum to one, so adding a constant to every variogram value changes nothing. Other variograms
// are solved through the LU factorisation of the bordered system.
class KrigingFactors {
 public:
  // The system is the symmetric bordered matrix a + aᵀ of order N + 1 (a as krige1 builds it),
  // Z the data heights and `sills` the sum of the structures' sills. a + aᵀ is read, never
  // stored: the factors are formed straight from a, so the caller's a and one factorisation are
  // the only matrices of order N held at any time. Throws calvian::Error when the system is
  // singular to working precision.
  KrigingFactors(const Eigen::MatrixXd& a, const Eigen::VectorXd& Z, double sills);

  Eigen::Index N() const { return Z_.size(); }
  bool covarianceForm() const { return llt_.has_value(); }

  // The dual form: the estimate at a test point is γᵀw + m and its gradient ∇γᵀw, where
  // [w; m] = A⁻¹·[Z; 0]. Throws calvian::Error when finite data give weights that are not.
  struct Dual {
    Eigen::VectorXd w;
    double m = 0;
  };
  Dual dual() const;

  // For the γ columns G (N × count) of `count` test points: their estimates and kriging
  // variances, and their weights (N × count) when `lambda` is given. `finite` flags the test
  // points with finite coordinates: a non-finite answer for one of them throws calvian::Error.
  // G is working space: it is overwritten, so that a caller can keep it for its next columns.
  void solve(Eigen::MatrixXd& G, const Eigen::Array<bool, Eigen::Dynamic, 1>& finite,
             Eigen::Ref<Eigen::VectorXd> Zaster, Eigen::Ref<Eigen::VectorXd> sigma,
             Eigen::MatrixXd* lambda) const;

 private:
  // Factorises c0 − Γ when it is positive definite to working precision; false otherwise.
  bool factoriseCovariance(const Eigen::MatrixXd& a, double sills);
  void solveCovariance(Eigen::MatrixXd& G, const Eigen::Array<bool, Eigen::Dynamic, 1>& finite,
                       Eigen::Ref<Eigen::VectorXd> Zaster, Eigen::Ref<Eigen::VectorXd> sigma,
                       Eigen::MatrixXd* lambda) const;
  void solveBordered(const Eigen::MatrixXd& G, const Eigen::Array<bool, Eigen::Dynamic, 1>& finite,
                     Eigen::Ref<Eigen::VectorXd> Zaster, Eigen::Ref<Eigen::VectorXd> sigma,
                     Eigen::MatrixXd* lambda) const;

  Eigen::VectorXd Z_;
  // Covariance form: c0, L⁻¹·1, L⁻¹·Z and their products.
  std::optional<Eigen::LLT<Eigen::MatrixXd>> llt_;
  double c0_ = 0;
  Eigen::VectorXd v_, zt_;
  double vv_ = 0, vz_ = 0;
  // Bordered form.
  std::optional<Eigen::PartialPivLU<Eigen::MatrixXd>> lu_;
};

inline constexpr const char* kNotFinite =
    "ukstd: the kriging weights are not finite; the variogram does not suit the data";

}  // namespace calvian::terrain
