#pragma once

#include <Eigen/Core>

namespace calvian::terrain {

// Number of terms of a full polynomial of degree P in two variables: P·(P + 3)/2 + 1.
inline double p_terms(double P) {
  return (P + 3) * P / 2 + 1;
}

inline Eigen::ArrayXd p_terms(const Eigen::ArrayXd& P) {
  return (P + 3) * P / 2 + 1;
}

}  // namespace calvian::terrain
