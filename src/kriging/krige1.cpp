/*
 * Builds the upper half of the ordinary-kriging system from the plan positions and the variogram
 * record. Distances between pairs go through the variogram structure into a matrix with one extra
 * column of ones. Parallel chunks each write their own range of columns, so they share only data
 * they read.
 */
#include "kriging/krige1.h"

#include <cmath>

#include "kriging/p_terms.h"
#include "kriging/variogram_model.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::terrain {

KrigingMatrix krige1(const Eigen::VectorXd& X, const Eigen::VectorXd& Y,
                     const VariogramRecord& parameters, PointDistances distances) {
  const Eigen::Index n = X.size();
  if (Y.size() != n) throw Error("krige1: X and Y must have the same number of elements");

  // The matrices are filled a block of columns at a time on every core.
  constexpr std::size_t kColumns = 32;
  const auto distance = [&](Eigen::Index i, Eigen::Index j) {
    return std::sqrt((X(i) - X(j)) * (X(i) - X(j)) + (Y(i) - Y(j)) * (Y(i) - Y(j)));
  };
  KrigingMatrix result;
  if (distances == PointDistances::Keep) {
    result.distance.resize(n, n);
    num::parallelChunks(std::size_t(n), kColumns, 0, [&](std::size_t from, std::size_t to) {
      for (auto j = Eigen::Index(from); j < Eigen::Index(to); ++j)
        for (Eigen::Index i = 0; i < n; ++i) result.distance(i, j) = distance(i, j);
    });
  }

  const VariogramStructure gamma{variogramModelNumber(parameters.model), parameters.Sill,
                                 parameters.Range, parameters.b.value_or(0.0),
                                 parameters.r.value_or(kDefaultVariogramR)};
  // Model number 0 stands for a model that cannot be evaluated, so this must come before gamma is
  // called.
  if (gamma.model == 0) throw Error("unimplemented yet!");

  if (parameters.P != 0) throw Error("unimplemented here...");
  const auto order = static_cast<Eigen::Index>(p_terms(parameters.P));

  // Only the upper triangle is kept: the estimator forms the symmetric system as a + aᵀ.
  result.a = Eigen::MatrixXd::Zero(n + order, n + order);
  num::parallelChunks(std::size_t(n), kColumns, 0, [&](std::size_t from, std::size_t to) {
    // Stopping before j leaves the diagonal zero, so adding the transpose doubles nothing.
    for (auto j = Eigen::Index(from); j < Eigen::Index(to); ++j)
      for (Eigen::Index i = 0; i < j; ++i) result.a(i, j) = gamma(distance(i, j));
  });
  // These ones, with their transpose, make the weights sum to one. For n = 3 they fill rows 0 to 2
  // of column 3, and the corner (3, 3) stays 0.
  result.a.block(0, n, n, 1).setOnes();
  return result;
}

}  // namespace calvian::terrain
