/*
 * Solves the kriging equations of one data set once, then answers queries at single points from
 * what was kept. The constructor checks and copies the data, factorises the kriging matrix and
 * takes the dual weights from the factors, in that order. height() needs just the dual weights;
 * at() also uses the factors for the variance, and gets the slope from the dual weights or from
 * height() at shifted points.
 */
#include "kriging/kriging_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kriging/krige1.h"
#include "kriging/kriging_factors.h"
#include "kriging/kriging_problem.h"
#include "kriging/variogram_model.h"
#include "platform/value/error.h"

namespace calvian::terrain {

using Eigen::Index;
using Eigen::VectorXd;

// The dual weights come from factors, and both belong to exactly these points and structures, so
// none of them may be changed alone.
struct KrigingSystem::Model {
  VectorXd X, Y, Z;
  std::vector<VariogramStructure> structures;
  std::unique_ptr<KrigingFactors> factors;
  KrigingFactors::Dual dual;
  bool analyticGradient = true;
  double delta = 0;  // the central-difference step

  // The single-point problem ukstd would solve at (x, y).
  KrigingProblem problem(const VectorXd& xt, const VectorXd& yt, const Eigen::MatrixXd& a) const {
    // The problem keeps references to X, Y, Z and the three arguments, so the model and those
    // arguments must outlive it.
    return KrigingProblem{.Z = Z,
                          .a = a,
                          .X = X,
                          .Y = Y,
                          .Xtest = xt,
                          .Ytest = yt,
                          .structures = structures,
                          .results = 5,
                          .threads = 1,
                          .progress = {}};
  }
};

namespace {

// The structure that ukstd builds from the row [Sill Range b r] of the record.
VariogramStructure structureOf(const VariogramRecord& v) {
  VariogramStructure s;
  s.model = variogramModelNumber(v.model);
  if (s.model == 0) throw Error("unimplemented yet!");
  s.S = std::abs(v.Sill);
  s.R = std::abs(v.Range);
  s.b = std::abs(v.b.value_or(0.0));
  s.r = std::abs(v.r.value_or(kDefaultVariogramR));
  return s;
}

// Takes a small fraction of the shorter side of the data's bounding box: 200 by 100 gives 5e-6 ·
// 100 = 5e-4. Points on a line parallel to an axis have a shorter side of 0, so the longer side is
// used; a single place gives 1e-6.
double stepAcross(const VectorXd& X, const VectorXd& Y) {
  if (X.size() == 0) return 1e-6;
  const double sx = X.maxCoeff() - X.minCoeff(), sy = Y.maxCoeff() - Y.minCoeff();
  double side = std::min(sx, sy);
  if (!(side > 0)) side = std::max(sx, sy);
  return side > 0 ? 5e-6 * side : 1e-6;
}

}  // namespace

KrigingSystem::KrigingSystem(const VectorXd& X, const VectorXd& Y, const VectorXd& Z,
                             const VariogramRecord& variogram)
    : model_(std::make_unique<Model>()) {
  if (X.size() > kMaxPoints)
    throw Error("kriging: " + std::to_string(X.size()) + " points are more than the " +
                std::to_string(kMaxPoints) + " one kriging system can hold");
  if (Y.size() != X.size() || Z.size() != X.size())
    throw Error("kriging: X, Y and Z must have the same number of elements");
  if (!X.allFinite() || !Y.allFinite()) throw Error("ukstd: the data points need finite X and Y");
  Model& m = *model_;
  m.X = X;
  m.Y = Y;
  m.Z = Z;
  m.structures = {structureOf(variogram)};
  m.analyticGradient = m.structures[0].model < 9;
  m.delta = stepAcross(X, Y);
  double sills = 0;
  for (const auto& s : m.structures) sills += s.S;
  {
    // Only the kriging matrix is kept from krige1, and only while it is factorised.
    const Eigen::MatrixXd a = krige1(X, Y, variogram).a;
    m.factors = std::make_unique<KrigingFactors>(a, Z, sills);
  }
  m.dual = m.factors->dual();
}

// Defined here because unique_ptr can delete Model and KrigingFactors only where both are complete
// types.
KrigingSystem::~KrigingSystem() = default;

double KrigingSystem::height(double x, double y) const {
  const Model& m = *model_;
  double h = m.dual.m;
  for (Index i = 0; i < m.X.size(); ++i) {
    const double dx = m.X(i) - x, dy = m.Y(i) - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    double g = 0;
    for (const auto& s : m.structures) g += s(d);
    h += g * m.dual.w(i);
  }
  return h;
}

KrigingSystem::Estimate KrigingSystem::at(double x, double y) const {
  const Model& m = *model_;
  const VectorXd xt = VectorXd::Constant(1, x), yt = VectorXd::Constant(1, y);
  // The problem must refer to some matrix, but the system is already factorised, so an empty one
  // serves.
  static const Eigen::MatrixXd kNoMatrix;
  const KrigingProblem p = m.problem(xt, yt, kNoMatrix);
  Eigen::MatrixXd G = gammaBlock(p, 0, 1);
  const Eigen::Array<bool, Eigen::Dynamic, 1> finite =
      Eigen::Array<bool, 1, 1>::Constant(std::isfinite(x) && std::isfinite(y));
  VectorXd Zaster(1), sigma(1);
  m.factors->solve(G, finite, Zaster, sigma, nullptr);
  Estimate e{.height = Zaster(0), .variance = sigma(0)};
  if (m.analyticGradient) {
    Eigen::MatrixXd Zgrad(1, 2);
    gradientsFromDual(p, m.dual, 0, 1, Zgrad);
    e.dzdx = Zgrad(0, 0);
    e.dzdy = Zgrad(0, 1);
  } else {
    // Central differences cost four more passes over the data.
    const double d = m.delta;
    e.dzdx = (height(x + d, y) - height(x - d, y)) / (2 * d);
    e.dzdy = (height(x, y + d) - height(x, y - d)) / (2 * d);
  }
  return e;
}

}  // namespace calvian::terrain
