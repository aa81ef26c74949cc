#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// The angle at the vertices P between the rays towards Q and towards R, one per row. Point lists
// hold one point per row [x y]; a matrix of exactly two rows and a column count other than 2 is
// read column-wise. A single row of P serves as the vertex of every row.
// counterclock false: the unsigned angle between the rays, in [0, pi].
// counterclock true: the counter-clockwise turn from ray PQ to ray PR, in [0, 2*pi).
// Rows with a ray not longer than eps give NaN; angles below 1e-6 are exactly 0. Row counts that
// do not match throw "  ANGL: input matrices not compatible".
Eigen::VectorXd angl(const Eigen::MatrixXd& Q, const Eigen::MatrixXd& P, const Eigen::MatrixXd& R,
                     bool counterclock = false);

}  // namespace calvian::editor
