#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// The orientation of the point triples (p1, p2, p3), one per row [x y]: 1 when p3 lies left of
// the directed line p1->p2 (counter-clockwise turn), -1 when right, 0 when the three lie on one
// line, decided exactly on the given doubles (the same answer wherever the points lie). Lists that
// are not two columns wide throw "PTDIR: Invalid input arguments"; unequal row counts "PTDIR: input
// matrices not compatible".
Eigen::VectorXi ptdir(const Eigen::MatrixXd& p1, const Eigen::MatrixXd& p2,
                      const Eigen::MatrixXd& p3);

// The same for the three rows of one matrix (a 3 x 2 matrix gives one value).
Eigen::VectorXi ptdir(const Eigen::MatrixXd& threeRows);

// The orientation of one triple, by the same rule.
int ptdir(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace calvian::editor
