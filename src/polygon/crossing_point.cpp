/*
 * Finds where two crossing segments meet, choosing by their slopes between a fraction along p and
 * substitution into one segment's line.
 */
#include "polygon/crossing_point.h"

#include <cmath>
#include <limits>

#include "polygon/orientation.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {

void crossingPoint(double px0, double py0, double px1, double py1, double qx0, double qy0,
                   double qx1, double qy1, double& x, double& y) {
  const double err = kCoarseTol, eps = kEps, steep = 1.0 / kCoarseTol;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double m1 = (py1 - py0) / (px1 - px0), m2 = (qy1 - qy0) / (qx1 - qx0);
  // Steep slopes of either sign become +infinity, so one equality test recognises a vertical
  // segment.
  if (std::fabs(m1) > steep) m1 = kInf;
  if (std::fabs(m2) > steep) m2 = kInf;
  const bool pVertical = m1 == kInf, qVertical = m2 == kInf;
  // Two vertical segments give infinity minus infinity, a NaN; the negated comparison counts that
  // as nearly parallel, so neither vertical branch multiplies by an infinite slope.
  const bool nearlyParallel = !(std::fabs(m1 - m2) > err);
  if (nearlyParallel || (!pVertical && !qVertical && std::fabs(m1) > eps && std::fabs(m2) > eps)) {
    const double t = crossOfDifferences(px0, py0, qx0, qy0, qx0, qy0, qx1, qy1) /
                     crossOfDifferences(px0, py0, px1, py1, qx0, qy0, qx1, qy1);
    // Measured from the nearer end of p, so t = 1 gives px1 itself, free of rounding.
    x = t <= 0.5 ? px0 + t * (px1 - px0) : px1 + (1 - t) * (px0 - px1);
    y = t <= 0.5 ? py0 + t * (py1 - py0) : py1 + (1 - t) * (py0 - py1);
  } else if (pVertical) {
    x = px0;
    y = qy0 + m2 * (x - qx0);
  } else if (qVertical) {
    x = qx0;
    y = py0 + m1 * (x - px0);
  } else if (std::fabs(m1) <= eps) {
    y = py0;
    x = ((py0 - qy0) + m2 * qx0) / m2;
  } else {
    y = qy0;
    x = ((py0 - qy0) - m1 * px0) / (-m1);
  }
}

}  // namespace calvian::polygon
