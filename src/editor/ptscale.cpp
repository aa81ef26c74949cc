/*
 * Maps a point linearly between axes limits and the unit box.
 */
#include "editor/ptscale.h"

namespace calvian::editor {

std::array<double, 2> ptscale(const std::array<double, 2>& pt, const AxesLimits& limits,
                              bool toData) {
  const double dx = limits.xmax - limits.xmin, dy = limits.ymax - limits.ymin;
  if (toData) return {pt[0] * dx + limits.xmin, pt[1] * dy + limits.ymin};
  // With x limits 10 and 30, 15 gives 5 / 20 = 0.25.
  return {(pt[0] - limits.xmin) / dx, (pt[1] - limits.ymin) / dy};
}

}  // namespace calvian::editor
