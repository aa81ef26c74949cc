/*
 * Splits linear element numbers into row and column by remainder and rounded-up division.
 */
#include "editor/vec2ij.h"

#include <cmath>

#include "platform/value/error.h"

namespace calvian::editor {

Eigen::MatrixXd vec2ij(std::span<const double> vec, double n) {
  Eigen::MatrixXd twocolumns(static_cast<Eigen::Index>(vec.size()), 2);
  for (std::size_t i = 0; i < vec.size(); ++i)
    if (vec[i] < 1) throw Error("The vec list has a index less than 1");
  for (std::size_t i = 0; i < vec.size(); ++i) {
    const double a = std::fmod(vec[i], n);
    const auto k = static_cast<Eigen::Index>(i);
    // A zero remainder means the last row: with n = 3, element 6 gives row 3, column 2.
    twocolumns(k, 0) = a > 0 ? a : n;
    twocolumns(k, 1) = std::ceil(vec[i] / n);
  }
  return twocolumns;
}

}  // namespace calvian::editor
