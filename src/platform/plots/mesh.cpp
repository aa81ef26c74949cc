/*
 * Draws a grid as a wire mesh, alone or with its contour lines beneath. meshc calls mesh, then
 * contour, and moves the lines to the lower z limit, which it reads only when both are drawn.
 */
#include "platform/plots/mesh.h"

#include <cmath>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

hg::Handle mesh(hg::Handle ax, const GridData& grid) {
  const bool cleared = newplot(ax);
  const Value z = grid.zValue();
  Value face = hg::get(ax, "Color");
  // An axes colour that is a word gives no RGB row to fill the faces with, so white is used.
  if (!face.isNumeric()) face = Value::row({1, 1, 1});
  const hg::Handle s = hg::create(hg::Type::Surface, ax,
                                  {{"Parent", Value(ax)},
                                   {"XData", grid.xValue()},
                                   {"YData", grid.yValue()},
                                   {"ZData", z},
                                   {"CData", z},
                                   {"FaceColor", face},
                                   {"EdgeColor", Value("flat")},
                                   {"FaceLighting", Value("none")}});
  if (cleared) hg::view(ax, 3);
  return s;
}

MeshContourPlot meshc(hg::Handle ax, const GridData& grid) {
  MeshContourPlot plot;
  const bool held = ishold(ax);
  plot.surface = mesh(ax, grid);
  // With hold on, newplot keeps the mesh when more is drawn into the axes; the caller's hold state
  // returns at the end.
  hold(ax, true);
  plot.contours = contour(ax, grid);
  const double floor = hg::get(ax, "ZLim").number(0);
  for (hg::Handle line : plot.contours.lines) {
    const std::size_t n = hg::get(line, "XData").numel();
    hg::set(line, "ZData", Value::row(std::vector<double>(n, floor)));
  }
  hold(ax, held);
  return plot;
}

}  // namespace calvian::plots
