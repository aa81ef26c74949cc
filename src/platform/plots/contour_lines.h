#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/numeric/contour_matrix.h"
#include "platform/plots/level_colors.h"

// Contour lines of a grid drawn into an axes, flat in the plan (contour) or each at its own
// height (contour3), one line object per piece of the contour matrix.
namespace calvian::plots {

struct ContourPlot {
  num::ContourMatrix cs;  // the contour matrix of the lines
  hg::Handles lines;      // one line per piece, in the matrix's order
};

struct ContourStyle {
  std::vector<double> levels;       // empty: 10 levels spread over the heights
  std::optional<val::Value> color;  // one colour for every line ("k-"); else by level
  bool atHeight = false;            // contour3: ZData at the level
};

ContourPlot contour(hg::Handle ax, const GridData& grid, const ContourStyle& style = {});
ContourPlot contour3(hg::Handle ax, const GridData& grid, ContourStyle style = {});

}  // namespace calvian::plots
