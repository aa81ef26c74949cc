#pragma once

#include <Eigen/Core>
#include <span>

namespace calvian::editor {

// Turns 1-based linear element numbers (counted column by column) of a matrix with n rows into
// rows [row column], one per element of vec in order. An element below 1 throws
// "The vec list has a index less than 1".
Eigen::MatrixXd vec2ij(std::span<const double> vec, double n);

}  // namespace calvian::editor
