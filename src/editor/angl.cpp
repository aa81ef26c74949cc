#include "editor/angl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/plane_constants.h"
#include "editor/polarcrd.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

constexpr const char* kIncompatible = "  ANGL: input matrices not compatible";

// A point list written column-wise (two rows, not two columns) is read as one point per column.
Eigen::MatrixXd asRows(const Eigen::MatrixXd& m) {
  if (m.cols() != 2 && m.rows() == 2) return m.transpose();
  return m;
}

}  // namespace

Eigen::VectorXd angl(const Eigen::MatrixXd& Qin, const Eigen::MatrixXd& Pin,
                     const Eigen::MatrixXd& Rin, bool counterclock) {
  Eigen::MatrixXd Q = asRows(Qin);
  Eigen::MatrixXd P = asRows(Pin);
  Eigen::MatrixXd R = asRows(Rin);
  if (P.rows() == 1) P = P.replicate(Q.rows(), 1).eval();
  if (Q.rows() != R.rows() || P.rows() != R.rows()) throw Error(kIncompatible);
  if (P.rows() == 0) return Eigen::VectorXd(0);
  if (Q.cols() != P.cols() || R.cols() != P.cols() || P.cols() < 2) throw Error(kIncompatible);

  Q -= P;
  R -= P;
  const Eigen::Index n = P.rows();
  Eigen::VectorXd theta = Eigen::VectorXd::Constant(n, std::numeric_limits<double>::quiet_NaN());
  for (Eigen::Index i = 0; i < n; ++i) {
    const double qx = Q(i, 0), qy = Q(i, 1), rx = R(i, 0), ry = R(i, 1);
    const double lq = std::sqrt(qx * qx + qy * qy);
    const double lr = std::sqrt(rx * rx + ry * ry);
    // Only a leg of no length has no direction, however short the other legs are.
    if (!(lq > 0 && lr > 0)) continue;
    double t;
    if (counterclock) {
      t = polarcrd(rx, ry).second - polarcrd(qx, qy).second;
    } else {
      // Rounding can push the cosine just past +-1; the angle there is 0 or pi.
      t = std::acos(std::clamp((qx * rx + qy * ry) / (lq * lr), -1.0, 1.0));
    }
    while (t < 0) t += kTwoPi;
    theta(i) = t < 1e-6 ? 0.0 : t;
  }
  return theta;
}

}  // namespace calvian::editor
