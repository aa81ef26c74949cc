#include "editor/isonline.h"

#include <cmath>

#include "platform/value/error.h"

namespace calvian::editor {

Eigen::MatrixXi isonline(const Eigen::MatrixXd& pt, const Eigen::MatrixXd& line, bool extended,
                         double tol) {
  if (pt.cols() != 2 || line.cols() != 4) throw Error("  Input matrix is wrong size");
  Eigen::MatrixXi ison = Eigen::MatrixXi::Zero(pt.rows(), line.rows());
  for (Eigen::Index i = 0; i < pt.rows(); ++i) {
    for (Eigen::Index j = 0; j < line.rows(); ++j) {
      // Local frame with the segment's first end p at the origin.
      const double px = pt(i, 0) - line(j, 0), py = pt(i, 1) - line(j, 1);
      const double qx = line(j, 2) - line(j, 0), qy = line(j, 3) - line(j, 1);
      // Supporting line through the origin: l1*x + l2*y = 0 (0/0, not on, for a zero length).
      const double l1 = -qy, l2 = qx;
      const double dist = std::abs((l1 * px + l2 * py) / std::sqrt(l1 * l1 + l2 * l2));
      if (!(dist <= tol)) continue;
      if (extended) {
        ison(i, j) = 1;
        continue;
      }
      const double toP = std::hypot(px, py);
      const double toQ = std::hypot(px - qx, py - qy);
      const double length = std::hypot(qx, qy);
      if ((toP + toQ) - length < 10 * tol) ison(i, j) = 1;
    }
  }
  return ison;
}

}  // namespace calvian::editor
