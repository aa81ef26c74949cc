#include "mainwin/newlim.h"

#include <cmath>

namespace calvian {

std::optional<AxisLimits> newlim(const Limits& xlim, const Limits& ylim, const Rect& posCaja,
                                 const Rect& posAxes) {
  const double alfa = (posCaja[2] * posAxes[2]) / (posCaja[3] * posAxes[3]);
  double rangeX = xlim[1] - xlim[0];
  double rangeY = ylim[1] - ylim[0];
  const double meanX = (xlim[0] + xlim[1]) / 2;
  const double meanY = (ylim[0] + ylim[1]) / 2;
  if (!std::isfinite(alfa) || !(alfa > 0) || !std::isfinite(rangeX) || !std::isfinite(rangeY) ||
      !std::isfinite(meanX) || !std::isfinite(meanY) || rangeX < 0 || rangeY < 0)
    return std::nullopt;
  if (rangeX == 0 && rangeY == 0) rangeY = 1;
  // Ranges that already have the box's shape stay as they are, so that fitting twice gives the
  // limits of fitting once (the recomputed spans would otherwise drift by rounding).
  if (rangeX > 0 && rangeY > 0 && std::abs(rangeX / rangeY - alfa) <= 1e-12 * alfa)
    return AxisLimits{xlim, ylim};
  AxisLimits out;
  if (rangeX / rangeY > alfa) {
    out.x = {meanX - rangeX / 2, meanX + rangeX / 2};
    out.y = {meanY - rangeX / alfa / 2, meanY + rangeX / alfa / 2};
  } else {
    out.x = {meanX - rangeY * alfa / 2, meanX + rangeY * alfa / 2};
    out.y = {meanY - rangeY / 2, meanY + rangeY / 2};
  }
  return out;
}

}  // namespace calvian
