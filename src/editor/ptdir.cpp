/*
 * The matrix forms check shapes and end in the scalar one, so a list and a single triple get the
 * same sign.
 */
#include "editor/ptdir.h"

#include <cmath>

#include "platform/value/error.h"
#include "polygon/orientation.h"

namespace calvian::editor {

int ptdir(double x1, double y1, double x2, double y2, double x3, double y3) {
  return polygon::orientationSign(x1, y1, x2, y2, x3, y3);
}

Eigen::VectorXi ptdir(const Eigen::MatrixXd& p1, const Eigen::MatrixXd& p2,
                      const Eigen::MatrixXd& p3) {
  if (p1.cols() != 2 || p2.cols() != 2 || p3.cols() != 2)
    throw Error("PTDIR: Invalid input arguments");
  // Matching both against p3 makes all three counts equal; lists with no rows pass and give an
  // empty result.
  if (p1.rows() != p3.rows() || p2.rows() != p3.rows())
    throw Error("PTDIR: input matrices not compatible");
  Eigen::VectorXi path(p1.rows());
  for (Eigen::Index i = 0; i < p1.rows(); ++i)
    path(i) = ptdir(p1(i, 0), p1(i, 1), p2(i, 0), p2(i, 1), p3(i, 0), p3(i, 1));
  return path;
}

Eigen::VectorXi ptdir(const Eigen::MatrixXd& threeRows) {
  // Only the row count is checked here: a 3 x 3 matrix passes and throws in the call below.
  if (threeRows.rows() != 3) throw Error("PTDIR: Invalid input arguments");
  return ptdir(threeRows.row(0), threeRows.row(1), threeRows.row(2));
}

}  // namespace calvian::editor
