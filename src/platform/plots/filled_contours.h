#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/plots/level_colors.h"

// Filled contours of a grid: one patch per band between consecutive levels, coloured through the
// window's colormap by the band's lower level, in the plan.
namespace calvian::plots {

struct FilledContourPlot {
  std::vector<double> levels;  // the band limits, ascending
  hg::Handles patches;         // one per band that holds an area, lowest first
};

// levels empty: 10 levels spread over the heights, with the lowest and highest height added so
// the bands cover the whole grid.
FilledContourPlot contourf(hg::Handle ax, const GridData& grid, std::vector<double> levels = {});

}  // namespace calvian::plots
