#include "mainwin/newlim.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calvian {
namespace {

// Far from the origin a span smaller than the spacing of the numbers there gives two equal
// limits, which no axes take: such a span is widened about its middle until its ends differ.
bool makeIncreasing(Limits& l) {
  if (l[1] > l[0]) return true;
  const double mid = l[0] / 2 + l[1] / 2;
  const double half = std::max(std::abs(mid) * 1e-12, 0.5);
  l = {mid - half, mid + half};
  return std::isfinite(l[0]) && std::isfinite(l[1]) && l[1] > l[0];
}

}  // namespace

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
  // limits of fitting once (the recomputed spans would otherwise drift by rounding). Far from the
  // origin the limits themselves are rounded to the spacing of the numbers there, which a short
  // span feels the more: the allowance grows with it.
  if (rangeX > 0 && rangeY > 0) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double rounding = (std::abs(xlim[0]) + std::abs(xlim[1])) * eps / rangeX +
                            (std::abs(ylim[0]) + std::abs(ylim[1])) * eps / rangeY;
    if (std::abs(rangeX / rangeY - alfa) <= (1e-12 + 4 * rounding) * alfa)
      return AxisLimits{xlim, ylim};
  }
  AxisLimits out;
  if (rangeX / rangeY > alfa) {
    out.x = {meanX - rangeX / 2, meanX + rangeX / 2};
    out.y = {meanY - rangeX / alfa / 2, meanY + rangeX / alfa / 2};
  } else {
    out.x = {meanX - rangeY * alfa / 2, meanX + rangeY * alfa / 2};
    out.y = {meanY - rangeY / 2, meanY + rangeY / 2};
  }
  if (!makeIncreasing(out.x) || !makeIncreasing(out.y)) return std::nullopt;
  return out;
}

}  // namespace calvian
