#include "editor/intrsect.h"

#include <cmath>

#include "editor/ptdir.h"
#include "platform/value/error.h"
#include "polygon/orientation.h"

namespace calvian::editor {

Intersections intrsect(const Eigen::MatrixXd& line1, const Eigen::MatrixXd& line2) {
  if (line1.cols() != 4 || line2.cols() != 4)
    throw Error("INTRSECT: Input matrices must have 4 columns");
  const Eigen::Index n1 = line1.rows(), n2 = line2.rows();
  Intersections out{Eigen::MatrixXi::Zero(n1, n2), Eigen::MatrixXd::Zero(n1, n2),
                    Eigen::MatrixXd::Zero(n1, n2)};
  for (Eigen::Index i = 0; i < n1; ++i) {
    // Local frame: A at the origin. Nearby survey coordinates subtract exactly, so the
    // orientation tests and the solve below see the same small numbers as near the origin.
    const double ox = line1(i, 0), oy = line1(i, 1);
    const double bx = line1(i, 2) - ox, by = line1(i, 3) - oy;
    for (Eigen::Index j = 0; j < n2; ++j) {
      const double ex = line2(j, 0) - ox, ey = line2(j, 1) - oy;
      const double fx = line2(j, 2) - ox, fy = line2(j, 3) - oy;
      const int dir1 = ptdir(0, 0, bx, by, ex, ey);
      const int dir2 = ptdir(0, 0, bx, by, fx, fy);
      const int dir3 = ptdir(ex, ey, fx, fy, 0, 0);
      const int dir4 = ptdir(ex, ey, fx, fy, bx, by);
      if (dir1 * dir2 > 0 || dir3 * dir4 > 0) continue;

      // Supporting lines a*x + b*y + c = 0, crossed by Cramer's rule.
      const double a1 = -by, b1 = bx, c1 = 0.0;
      const double a2 = ey - fy, b2 = fx - ex, c2 = ex * fy - fx * ey;
      // Parallel lines (decided exactly) have no single crossing.
      if (polygon::crossOfDifferencesSign(0, 0, bx, by, ex, ey, fx, fy) == 0) continue;
      const double d = a1 * b2 - b1 * a2;
      out.intsct(i, j) = 1;
      out.x(i, j) = (b1 * c2 - c1 * b2) / d + ox;
      out.y(i, j) = (c1 * a2 - a1 * c2) / d + oy;
    }
  }
  return out;
}

}  // namespace calvian::editor
