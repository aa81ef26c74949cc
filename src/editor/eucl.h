#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// Euclidean distances between the rows of crds1 and the rows of crds2 (any number of coordinate
// columns, the same in both): an N1 x N2 matrix. Different column counts throw
// "  EUCL: sets of coordinates must be of same dimension".
Eigen::MatrixXd eucl(const Eigen::MatrixXd& crds1, const Eigen::MatrixXd& crds2);

// The symmetric N x N distance matrix of the rows of crds1 (zero diagonal); two points give the
// single distance as a 1 x 1 matrix. Fewer than two rows throw "  EUCL: need at least two points".
Eigen::MatrixXd eucl(const Eigen::MatrixXd& crds1);

}  // namespace calvian::editor
