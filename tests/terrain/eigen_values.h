#pragma once

#include <Eigen/Dense>
#include <initializer_list>

namespace calvian::terrain::test {

// A column vector of the values.
inline Eigen::VectorXd vec(std::initializer_list<double> v) {
  Eigen::VectorXd r(static_cast<Eigen::Index>(v.size()));
  Eigen::Index i = 0;
  for (double x : v) r(i++) = x;
  return r;
}

}  // namespace calvian::terrain::test
