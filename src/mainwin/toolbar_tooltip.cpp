/*
 * Finds the button by arithmetic from a strip's corner and the common button size, and returns at
 * the first region that answers. The vertical strips share one helper that counts downwards from
 * the first button.
 */
#include "mainwin/toolbar_tooltip.h"

#include <algorithm>
#include <cmath>

namespace calvian {
namespace {

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// A column of buttons, first on top: the button under the point and the tooltip beside it.
std::optional<TooltipHit> columnHit(double mx, double my, const ToolbarStrip& c, double h,
                                    double w) {
  const double n = static_cast<double>(c.tags.size());
  // An empty strip must leave before the clamp below, whose upper bound would be 0 and lower bound
  // 1.
  if (c.tags.empty()) return std::nullopt;
  if (!within(mx, c.x, c.x + w) || !within(my, c.y - (n - 1) * h, c.y + h)) return std::nullopt;
  // With c.y = 100 and h = 20, my = 110 gives floor(-0.5) + 2 = 1 and my = 90 gives 2. On the
  // bottom edge of three buttons, my = 60 gives 4, which the clamp brings back to 3.
  const double q = std::clamp(std::floor((c.y - my) / h) + 2, 1.0, n);
  return TooltipHit{c.tags[static_cast<std::size_t>(q) - 1], c.x + 1.3 * w, c.y - (q - 1.1) * h};
}

}  // namespace

std::optional<TooltipHit> toolbarTooltipAt(double mx, double my, const ToolbarGeometry& g) {
  const double h = g.h, w = g.w;
  const ToolbarStrip& t1 = g.toolbar1;
  const double n1 = static_cast<double>(t1.tags.size());
  if (!t1.tags.empty() && within(mx, t1.x, t1.x + n1 * w) && within(my, t1.y, t1.y + h)) {
    const double q = std::clamp(std::floor(mx / w) + 1, 1.0, n1);
    return TooltipHit{t1.tags[static_cast<std::size_t>(q) - 1], t1.x + (q - 0.8) * w,
                      t1.y - 0.8 * h};
  }
  if (within(mx, n1 * w, n1 * w + g.axesLeft * g.figWidth) &&
      within(my, g.figHeight - h - 2, g.figHeight - 2))
    return TooltipHit{"BTNPopUpDeCapas", n1 * w + 0.2 * w, g.figHeight - h - 2 - 0.8 * h};
  if (auto hit = columnHit(mx, my, g.toolbar2, h, w)) return hit;
  if (!g.palette4.tags.empty() && g.palette4.visible) return columnHit(mx, my, g.palette4, h, w);
  if (!g.palette5.tags.empty() && g.palette5.visible)
    if (auto hit = columnHit(mx, my, g.palette5, h, w)) return hit;
  if (!g.palette6.tags.empty() && g.palette6.visible) return columnHit(mx, my, g.palette6, h, w);
  return std::nullopt;
}

}  // namespace calvian
