#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "calc/data_points.h"
#include "kriging/variogram_model.h"
#include "kriging/variogram_record.h"
#include "platform/numeric/progress.h"

namespace calvian::calc {

// The kriging surface of the (merged) data points in dual form, for calculations that need many
// heights but no variance at each: the kriging system [Γ F; Fᵀ 0] (F the drift terms, the
// constant alone for ordinary kriging) is factorised once, and the height at any point is then
// Σ wᵢ γ(|p − xᵢ|) + Σ mₜ fₜ(p) with [w; m] the solution for [Z; 0]. This is the same estimate
// as solving the system for each point. The factorisation also serves block kriging: the
// variance of the kriged mean of the surface over a set of weighted points. Without drift the
// system is solved as the terrain model's kriging solves it, through the Cholesky factor of the
// pseudo-covariance c0 − Γ when the variogram allows, so both accept the same data and
// variograms; otherwise through the LU factors of the bordered system. Drift terms are
// evaluated on coordinates centred on the data and scaled to [-1, 1], which leaves the estimate
// unchanged and the system well conditioned. Throws calvian::Error when the system is singular
// or too large.
class KrigingDual {
 public:
  KrigingDual(const DataPoints& merged, const terrain::VariogramRecord& variogram);

  double height(double x, double y) const;
  std::vector<double> heights(std::span<const double> x, std::span<const double> y,
                              const num::Progress& progress = {}) const;
  // The gradient (∂z/∂x, ∂z/∂y) by central differences of the height over ±delta.
  std::array<double, 2> gradient(double x, double y, double delta) const;

  // The kriging variance of the estimated mean Σ wₖ z(pₖ) / Σ wₖ of the surface over the points
  // pₖ = (x[k], y[k]): γ̄(B, B) subtracted from the solution of the system for the block's
  // right-hand side [γ̄(xᵢ, B); f̄(B)] taken against that right-hand side. Never negative.
  double blockVariance(std::span<const double> x, std::span<const double> y,
                       std::span<const double> weight) const;

 private:
  Eigen::VectorXd driftAt(std::span<const double> x, std::span<const double> y,
                          std::size_t k) const;
  Eigen::MatrixXd driftTerms(std::span<const double> x, std::span<const double> y) const;
  bool factorCovarianceForm(const Eigen::MatrixXd& gamma);
  void factorBordered(const Eigen::MatrixXd& gamma);

  DataPoints points_;
  terrain::VariogramStructure gamma_;
  int degree_ = 0;
  std::string family_;
  double cx_ = 0, cy_ = 0, scale_ = 1;
  // The covariance form: the Cholesky factor of c0 − Γ and L⁻¹·1.
  bool covarianceForm_ = false;
  double c0_ = 0;
  Eigen::LLT<Eigen::MatrixXd> llt_;
  Eigen::VectorXd ones_;
  // The bordered form: the LU factors of [Γ F; Fᵀ 0].
  Eigen::PartialPivLU<Eigen::MatrixXd> lu_;
  // The dual weights: the height is Σ wᵢ γ(|p − xᵢ|) + Σ mₜ fₜ(p).
  Eigen::VectorXd w_, m_;
};

}  // namespace calvian::calc
