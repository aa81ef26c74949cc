/*
 * Draws a grid as a surface whose heights also serve as its colour data. The axes are prepared
 * before the surface is created, and the 3-D view is set only if they were cleared, so a held plot
 * keeps its view.
 */
#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/plots/mesh.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

hg::Handle surf(hg::Handle ax, const GridData& grid) {
  const bool cleared = newplot(ax);
  const Value z = grid.zValue();
  const hg::Handle s = hg::create(hg::Type::Surface, ax,
                                  {{"Parent", Value(ax)},
                                   {"XData", grid.xValue()},
                                   {"YData", grid.yValue()},
                                   {"ZData", z},
                                   {"CData", z},
                                   {"FaceColor", Value("flat")},
                                   {"EdgeColor", Value::row({0, 0, 0})}});
  if (cleared) hg::view(ax, 3);
  return s;
}

}  // namespace calvian::plots
