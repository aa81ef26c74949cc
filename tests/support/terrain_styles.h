#pragma once

// The plot calls of the terrain window's six styles for a model with no contour lines kept, as
// the picture test pins them and the 3-D benchmark times them: 1 filled bands with black lines,
// 2 lines in 3-D, 3 mesh, 4 mesh with lines below, 5 surface with interpolated colours, 6 lit
// surface. Header only: its users link the plot library themselves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/numeric/nice_levels.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/filled_contours.h"
#include "platform/plots/lit_surface.h"
#include "platform/plots/mesh.h"
#include "platform/plots/new_plot.h"
#include "platform/plots/shading.h"

namespace calvian::test {

inline void drawTerrainStyle(hg::Handle ax, int style, const plots::GridData& g) {
  plots::hold(ax, false);
  switch (style) {
    case 1: {
      double lo = INFINITY, hi = -INFINITY;
      for (double v : g.z)
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
      const std::vector<double> levels = num::niceLevels(lo, hi);
      plots::contourf(ax, g, levels);
      plots::shading(ax, "flat");
      plots::hold(ax, true);
      plots::contour(ax, g, {levels, val::Value::row({0, 0, 0}), false});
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
    default:
      plots::surfl(ax, g);
      plots::shading(ax, "interp");
      break;
  }
  plots::hold(ax, false);
}

}  // namespace calvian::test
