/*
 * Turns a grid into filled bands, one flat patch per band that holds an area. contourf first
 * prepares the axes, then settles the levels, has num::contourBands cut the grid into polygons and
 * fans these into triangles. CLim is set last to the outer band limits, so that the CData of each
 * patch, its lower level, picks the colour.
 */
#include "platform/plots/filled_contours.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/numeric/contour_bands.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

FilledContourPlot contourf(hg::Handle ax, const GridData& grid, std::vector<double> levels) {
  const bool cleared = newplot(ax);
  if (levels.empty()) levels = autoLevels(grid.z, 10);
  double lo = INFINITY, hi = -INFINITY;
  for (double v : grid.z)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  // A grid with no finite height leaves lo infinite, and no limits are added.
  if (std::isfinite(lo)) {
    levels.push_back(lo);
    levels.push_back(hi);
  }
  FilledContourPlot plot;
  const num::ContourBands bands = num::contourBands(grid.x, grid.y, grid.z, levels);
  for (const num::Band& band : bands.bands) plot.levels.push_back(band.lower);
  if (!bands.bands.empty()) plot.levels.push_back(bands.bands.back().upper);
  for (const num::Band& band : bands.bands) {
    // Each convex band polygon as a fan of triangles: one face per column.
    std::vector<double> xs, ys;
    for (std::size_t p = 0; p < band.polygons(); ++p) {
      const std::size_t a = band.starts[p], end = band.starts[p + 1];
      // A polygon of n corners gives n - 2 triangles around corner a: five corners give (a, a+1,
      // a+2), (a, a+2, a+3) and (a, a+3, a+4).
      for (std::size_t k = a + 1; k + 1 < end; ++k) {
        xs.insert(xs.end(), {band.x[a], band.x[k], band.x[k + 1]});
        ys.insert(ys.end(), {band.y[a], band.y[k], band.y[k + 1]});
      }
    }
    // The limits of a skipped band stay in plot.levels.
    if (xs.empty()) continue;
    const std::size_t faces = xs.size() / 3;
    plot.patches.push_back(
        hg::create(hg::Type::Patch, ax,
                   {{"Parent", Value(ax)},
                    {"XData", Value::matrix(3, faces, xs)},
                    {"YData", Value::matrix(3, faces, ys)},
                    {"CData", Value::row(std::vector<double>(faces, band.lower))},
                    {"FaceColor", Value("flat")},
                    {"EdgeColor", Value("none")},
                    {"UserData", Value(band.lower)}}));
  }
  if (plot.levels.size() >= 2)
    hg::set(ax, "CLim", Value::row({plot.levels.front(), plot.levels.back()}));
  if (cleared) hg::view(ax, 2);
  return plot;
}

}  // namespace calvian::plots
