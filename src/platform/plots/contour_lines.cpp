/*
 * Turns gridded data into contour lines: contourc computes the contour matrix for the levels, and
 * each piece of it becomes one line object in the axes. The matrix and the line handles, in piece
 * order, are returned together.
 */
#include "platform/plots/contour_lines.h"

#include <algorithm>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/numeric/contourc.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

ContourPlot contour(hg::Handle ax, const GridData& grid, const ContourStyle& style) {
  const bool cleared = newplot(ax);
  const std::vector<double> levels = style.levels.empty() ? autoLevels(grid.z, 10) : style.levels;
  ContourPlot plot;
  plot.cs = num::contourc(grid.x, grid.y, grid.z, levels);
  // An empty level list has no least or greatest element to dereference, so 0 and 1 step in.
  const double lo = levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end());
  const double hi = levels.empty() ? 1 : *std::max_element(levels.begin(), levels.end());
  for (const num::ContourPiece& piece : num::contourPieces(plot.cs)) {
    hg::PropList props = {
        {"Parent", Value(ax)},
        {"XData", Value::row(piece.x)},
        {"YData", Value::row(piece.y)},
        {"Color", style.color ? *style.color : levelColor(ax, piece.level, lo, hi)},
        {"UserData", Value(piece.level)}};
    if (style.atHeight)
      props.push_back({"ZData", Value::row(std::vector<double>(piece.x.size(), piece.level))});
    plot.lines.push_back(hg::create(hg::Type::Line, ax, props));
  }
  // When newplot returns false the axes keeps its present view.
  if (cleared) hg::view(ax, style.atHeight ? 3 : 2);
  return plot;
}

ContourPlot contour3(hg::Handle ax, const GridData& grid, ContourStyle style) {
  style.atHeight = true;
  return contour(ax, grid, style);
}

}  // namespace calvian::plots
