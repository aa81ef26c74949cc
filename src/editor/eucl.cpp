/*
 * Builds distance tables from the norms of row differences. The one-set form has its own loop and
 * does not call the two-set form.
 */
#include "editor/eucl.h"

#include "platform/value/error.h"

namespace calvian::editor {

Eigen::MatrixXd eucl(const Eigen::MatrixXd& crds1, const Eigen::MatrixXd& crds2) {
  if (crds1.cols() != crds2.cols())
    throw Error("  EUCL: sets of coordinates must be of same dimension");
  Eigen::MatrixXd dists(crds1.rows(), crds2.rows());
  for (Eigen::Index i = 0; i < crds1.rows(); ++i)
    for (Eigen::Index j = 0; j < crds2.rows(); ++j)
      dists(i, j) = (crds1.row(i) - crds2.row(j)).norm();
  return dists;
}

Eigen::MatrixXd eucl(const Eigen::MatrixXd& crds1) {
  const Eigen::Index n = crds1.rows();
  if (n < 2) throw Error("  EUCL: need at least two points");
  // Two points give no 2 x 2 table, so a caller must read (0, 0) here, not (0, 1).
  if (n == 2) return Eigen::MatrixXd::Constant(1, 1, (crds1.row(0) - crds1.row(1)).norm());
  Eigen::MatrixXd dists = Eigen::MatrixXd::Zero(n, n);
  // Each pair is computed once and mirrored.
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = i + 1; j < n; ++j)
      dists(i, j) = dists(j, i) = (crds1.row(i) - crds1.row(j)).norm();
  return dists;
}

}  // namespace calvian::editor
