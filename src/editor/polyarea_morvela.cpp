#include "editor/polyarea_morvela.h"

#include <cmath>
#include <limits>

#include "editor/plane_constants.h"
#include "platform/value/error.h"

namespace calvian::editor {

PolygonMeasures polyareaMorvela(const Eigen::MatrixXd& crdsIn) {
  Eigen::MatrixXd crds = crdsIn;
  if (crds.cols() != 2) {
    if (crds.rows() != 2) throw Error("  POLYAREA: input matrix is wrong size");
    crds.transposeInPlace();
  }
  Eigen::Index n = crds.rows();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (n < 3) return {nan, nan, Eigen::RowVector2d(nan, nan)};
  if (crds.row(n - 1) == crds.row(0)) --n;

  // Fan of triangles from the first vertex. The edges are taken relative to that vertex, which
  // is the same sum as the cross terms of absolute coordinates but keeps its precision at
  // survey coordinates.
  const double x = crds(0, 0), y = crds(0, 1);
  double perim = (crds.row(0) - crds.row(n - 1)).norm() + (crds.row(0) - crds.row(1)).norm();
  double t = 0, tx = 0, ty = 0, size = 0;
  for (Eigen::Index i = 1; i + 1 < n; ++i) {
    perim += (crds.row(i) - crds.row(i + 1)).norm();
    const double dx1 = crds(i, 0) - x, dy1 = crds(i, 1) - y;
    const double dx2 = crds(i + 1, 0) - x, dy2 = crds(i + 1, 1) - y;
    const double a = (dx1 * dy2 - dx2 * dy1) / 2;  // positive for a counter-clockwise triangle
    t += a;
    size += std::abs(a);
    tx += a * (dx1 + dx2) / 3;
    ty += a * (dy1 + dy2) / 3;
  }
  Eigen::RowVector2d centroid;
  // The area weights the centroid unless it is lost in the rounding of its triangles: the test is
  // relative, so that a small outline keeps its centroid as a large one does.
  if (std::abs(t) > 16 * kEps * size)
    centroid = Eigen::RowVector2d(x + tx / t, y + ty / t);
  else
    centroid = crds.colwise().mean();
  return {std::abs(t), perim, centroid};
}

}  // namespace calvian::editor
