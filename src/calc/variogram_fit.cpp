/*
 * Fits a variogram model to empirical values by damped least squares over unconstrained
 * parameters. Parametrisation translates between the parameter vector and a variogram structure,
 * Problem turns a vector into weighted residuals and their derivatives, and fitVariogramModel
 * iterates on these. Because the bounds are built into the translation, the iteration can take
 * steps of any size without checking them.
 */
#include "calc/variogram_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <cmath>
#include <vector>

namespace calvian::calc {

namespace {

using Eigen::VectorXd;

constexpr int kMostIterations = 500;

double logistic(double t) {
  return 1 / (1 + std::exp(-t));
}

// The inverse of logistic, finite only for p strictly between 0 and 1.
double logit(double p) {
  return std::log(p / (1 - p));
}

// The free parameters of a model, kept unconstrained: the logarithm of the sill, logits of the
// bounded ones (the range up to the largest distance in the data, the shapes of models 7 and
// 15) and the logarithm of the shape of models 11 to 14.
struct Parametrisation {
  int model = 4;
  double fixedRange = 1;
  double longestRange = 1;  // the largest distance in the data: no range beyond it has support

  bool hasRange() const { return model != 1 && model != 7; }
  bool hasShape() const { return model == 7 || model >= 11; }
  int size() const { return 1 + (hasRange() ? 1 : 0) + (hasShape() ? 1 : 0); }

  // The slots are sill, then range, then shape, as far as the model has them; structure must read
  // them in the same order. A range of 25 with a longest of 100 is stored as logit(0.25), about
  // -1.1, and logistic turns it back into 0.25.
  VectorXd start(double sill0, double range0) const {
    VectorXd t(size());
    int k = 0;
    t(k++) = std::log(sill0);
    if (hasRange()) t(k++) = logit(range0 / longestRange);
    if (model == 7) t(k++) = 0;  // b = 1, the linear power
    if (model >= 11 && model <= 14) t(k++) = std::log(0.5);
    if (model == 15) t(k++) = logit(0.1);
    return t;
  }

  terrain::VariogramStructure structure(const VectorXd& t) const {
    terrain::VariogramStructure s;
    s.model = model;
    s.r = model == 15 ? 1.0 : 0.0;
    int k = 0;
    s.S = std::exp(t(k++));
    s.R = hasRange() ? longestRange * logistic(t(k++)) : fixedRange;
    // Doubling the logistic keeps b between 0 and 2, and the starting value 0 gives b = 1.
    if (model == 7) s.b = 2 * logistic(t(k++));
    if (model >= 11 && model <= 14) s.b = std::exp(t(k++));
    if (model == 15) s.b = logistic(t(k++));
    return s;
  }
};

struct Problem {
  // Held by reference, so the empirical variogram must outlive the Problem.
  const EmpiricalVariogram& empirical;
  std::vector<double> sqrtWeight;
  Parametrisation form;

  VectorXd residuals(const VectorXd& t) const {
    const terrain::VariogramStructure s = form.structure(t);
    VectorXd r(Eigen::Index(sqrtWeight.size()));
    for (std::size_t k = 0; k < sqrtWeight.size(); ++k)
      r(Eigen::Index(k)) = sqrtWeight[k] * (s(empirical.h[k]) - empirical.gamma[k]);
    return r;
  }

  Eigen::MatrixXd jacobian(const VectorXd& t) const {
    Eigen::MatrixXd J(Eigen::Index(sqrtWeight.size()), t.size());
    for (Eigen::Index c = 0; c < t.size(); ++c) {
      // The step of the central difference grows with the parameter: at t = 9 it is 1e-5. A column
      // costs two evaluations of the residuals.
      const double step = 1e-6 * (1 + std::fabs(t(c)));
      VectorXd up = t, down = t;
      up(c) += step;
      down(c) -= step;
      J.col(c) = (residuals(up) - residuals(down)) / (2 * step);
    }
    return J;
  }
};

}  // namespace

bool isFittableModel(int model) {
  return model >= 1 && model <= 15 && model != 8;
}

std::optional<FittedVariogram> fitVariogramModel(const EmpiricalVariogram& empirical, int model,
                                                 double sill0, double range0) {
  if (!isFittableModel(model) || !(sill0 > 0) || !(range0 > 0)) return std::nullopt;
  // The strict inequality also keeps range0 / longestRange below 1, where logit would become
  // infinite.
  if (!(empirical.largestDistance > range0)) return std::nullopt;
  Problem problem{empirical, {}, {model, range0, empirical.largestDistance}};
  // Weights N(h)/γ(h)², scaled to sum to one (the minimum does not move).
  double total = 0;
  // sqrtWeight holds plain weights until the loop after the total takes their roots. Eight pairs
  // at gamma 2 weigh 8 / 4 = 2; a gamma of zero weighs nothing, which avoids dividing by it.
  for (std::size_t k = 0; k < empirical.h.size(); ++k) {
    const double g = empirical.gamma[k];
    const double w = g > 0 ? empirical.pairs[k] / (g * g) : 0;
    problem.sqrtWeight.push_back(w);
    total += w;
  }
  if (!(total > 0)) return std::nullopt;
  for (double& w : problem.sqrtWeight) w = std::sqrt(w / total);

  VectorXd t = problem.form.start(sill0, range0);
  double cost = problem.residuals(t).squaredNorm();
  double damping = 1e-3;
  bool converged = false;
  for (int iteration = 0; iteration < kMostIterations && !converged; ++iteration) {
    const VectorXd r = problem.residuals(t);
    const Eigen::MatrixXd J = problem.jacobian(t);
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    const VectorXd gradient = J.transpose() * r;
    // The tolerance shrinks with the cost, and the 1e-300 floor keeps it positive when the fit is
    // exact.
    if (gradient.lpNorm<Eigen::Infinity>() <= 1e-14 * std::max(cost, 1e-300)) {
      converged = true;
      break;
    }
    bool accepted = false;
    while (!accepted && damping < 1e16) {
      Eigen::MatrixXd M = JtJ;
      // Scaling by the diagonal adapts the damping to each parameter, and the 1e-12 keeps an entry
      // positive even where a parameter has no effect on the residuals.
      M.diagonal() += damping * (JtJ.diagonal().array() + 1e-12).matrix();
      const VectorXd step = M.ldlt().solve(-gradient);
      const VectorXd next = t + step;
      const double nextCost = problem.residuals(next).squaredNorm();
      // A non-finite cost, such as one from an overflowing exponential, counts as a rejected step.
      // The damping then rises fourfold, which shortens the next try; an accepted step divides it
      // by three.
      if (std::isfinite(nextCost) && nextCost <= cost) {
        converged = cost - nextCost <= 1e-12 * cost ||
                    step.lpNorm<Eigen::Infinity>() <= 1e-10 * (1 + t.lpNorm<Eigen::Infinity>());
        t = next;
        cost = nextCost;
        damping = std::max(damping / 3, 1e-12);
        accepted = true;
      } else {
        damping *= 4;
      }
    }
    if (!accepted) converged = true;  // no step lowers the cost: a minimum to working precision
  }
  const terrain::VariogramStructure s = problem.form.structure(t);
  // Running out of iterations gives no fit. The sill and range are checked again because exp and
  // logistic can underflow to zero for very negative parameters.
  if (!converged || !std::isfinite(cost) || !std::isfinite(s.S) || !std::isfinite(s.R) ||
      !std::isfinite(s.b) || !(s.S > 0) || !(s.R > 0))
    return std::nullopt;
  return FittedVariogram{s, cost};
}

}  // namespace calvian::calc
