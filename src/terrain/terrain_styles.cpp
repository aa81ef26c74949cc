/*
 * Draws a terrain model in one of six styles. Only style 1 makes two plots, bands and then lines
 * over them, and hands the lines back so that the caller can label them.
 */
#include "terrain/terrain_styles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numeric/nice_levels.h"
#include "platform/plots/filled_contours.h"
#include "platform/plots/lit_surface.h"
#include "platform/plots/mesh.h"
#include "platform/plots/new_plot.h"
#include "platform/plots/shading.h"
#include "platform/value/value.h"

namespace calvian::terrain {

namespace {

// Round levels across the model's heights, so the labels read as few digits as the levels need.
std::vector<double> roundLevels(const plots::GridData& g) {
  double lo = INFINITY, hi = -INFINITY;
  // NaN and infinite heights are skipped, as one of them would spoil the range.
  for (double v : g.z)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  return num::niceLevels(lo, hi);
}

}  // namespace

plots::ContourPlot plotTerrainStyle(hg::Handle ax, int style, const plots::GridData& g) {
  plots::ContourPlot lines;
  plots::hold(ax, false);
  switch (style) {
    case 1: {
      const std::vector<double> levels = roundLevels(g);
      plots::contourf(ax, g, levels);
      plots::shading(ax, "flat");
      // Without hold the contour call would replace the bands. Sharing the same levels puts the
      // black lines on the band edges.
      plots::hold(ax, true);
      lines = plots::contour(ax, g, {levels, val::Value::row({0, 0, 0}), false});
      break;
    }
    case 2:
      plots::contour3(ax, g);
      break;
    case 3:
      plots::mesh(ax, g);
      break;
    case 4:
      plots::meshc(ax, g);
      break;
    case 5:
      plots::surf(ax, g);
      plots::shading(ax, "interp");
      break;
    // Style 6, and also any number outside 1 to 5.
    default:
      plots::surfl(ax, g);
      plots::shading(ax, "interp");
      break;
  }
  plots::hold(ax, false);
  return lines;
}

}  // namespace calvian::terrain
