#pragma once

#include "platform/graphics/handle.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/level_colors.h"

// The plot calls of the terrain window's six styles for a model with no contour lines kept:
// 1 filled bands with black lines at round levels, 2 lines in 3-D, 3 mesh, 4 mesh with lines
// below, 5 surface with interpolated colours, 6 lit surface. Drawn into the cleared axes, which
// are left with hold off.
namespace calvian::terrain {

// Style 1's black lines (for their labels); empty for the other styles.
plots::ContourPlot plotTerrainStyle(hg::Handle ax, int style, const plots::GridData& g);

}  // namespace calvian::terrain
