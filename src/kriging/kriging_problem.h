#pragma once

#include <Eigen/Core>
#include <Eigen/LU>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "kriging/kriging_factors.h"
#include "kriging/ukstd.h"
#include "kriging/variogram_model.h"

namespace calvian::terrain {

// The checked inputs of one ukstd call, shared by the full and the local neighbourhood.
struct KrigingProblem {
  const Eigen::VectorXd& Z;
  const Eigen::MatrixXd& a;
  const Eigen::VectorXd& X;
  const Eigen::VectorXd& Y;
  const Eigen::VectorXd& Xtest;
  const Eigen::VectorXd& Ytest;
  std::vector<VariogramStructure> structures;
  int results = 2;
  unsigned threads = 0;
  std::function<void(double)> progress;

  Eigen::Index N() const { return Z.size(); }
  Eigen::Index M() const { return Xtest.size(); }

  double distance(Eigen::Index i, Eigen::Index k) const {
    const double dx = X(i) - Xtest(k), dy = Y(i) - Ytest(k);
    return std::sqrt(dx * dx + dy * dy);
  }

  // γ between data point i and test point k, summed over the structures.
  double gamma(Eigen::Index i, Eigen::Index k) const {
    const double d = distance(i, k);
    double sum = 0;
    for (const auto& s : structures) sum += s(d);
    return sum;
  }

  // The sum of the structures' sills.
  double sills() const {
    double sum = 0;
    for (const auto& s : structures) sum += s.S;
    return sum;
  }

  // ∂γ/∂x and ∂γ/∂y of γ(data point i, test point k) with respect to the test point.
  // Zero where the two coincide: the variogram has no derivative there.
  std::pair<double, double> gammaGradient(Eigen::Index i, Eigen::Index k) const {
    const double dx = X(i) - Xtest(k), dy = Y(i) - Ytest(k);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) return {0.0, 0.0};
    double gx = 0, gy = 0;
    for (const auto& s : structures) {
      const double range = s.model == 1 ? 1.0 : s.R;
      const double g = s.derivative(d) / (d * range);
      gx -= g * dx;
      gy -= g * dy;
    }
    return {gx, gy};
  }
};

// Throws calvian::Error when the factorised system is singular to working precision, as told by
// the estimate of its reciprocal condition number.
void requireSolvable(const Eigen::PartialPivLU<Eigen::MatrixXd>& lu, const char* which);
void requireSolvable(double rcond, const char* which);

// The full neighbourhood: one factorisation of a + aᵀ, right-hand sides in chunks.
void krigeFullNeighbourhood(const KrigingProblem& problem, UkstdResult& result);

// γ between every data point (rows) and test points [begin, end) (columns).
Eigen::MatrixXd gammaBlock(const KrigingProblem& problem, Eigen::Index begin, Eigen::Index end);
// The same into G, whose storage is kept when it has the size already.
void gammaBlock(const KrigingProblem& problem, Eigen::Index begin, Eigen::Index end,
                Eigen::MatrixXd& G);

// The gradients of the test points [begin, end) from the dual weights (the drift is constant,
// so its derivative row adds nothing).
void gradientsFromDual(const KrigingProblem& problem, const KrigingFactors::Dual& dual,
                       Eigen::Index begin, Eigen::Index end, Eigen::MatrixXd& Zgrad);

// NMAX nearest data points per test point (ties to the lower data index).
void krigeLocalNeighbourhood(const KrigingProblem& problem, Eigen::Index NMAX, UkstdResult& result);

}  // namespace calvian::terrain
