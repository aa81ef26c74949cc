/*
 * Draws a colour scale as a second axes in the figure of the given one, holding a single image.
 * The colormap's row count and the colour limits are read once, at the call, and fix the image's
 * cells and the span of its long axis.
 */
#include "platform/plots/colorbar.h"

#include <vector>

#include "platform/graphics/object_api.h"

namespace calvian::plots {

using val::Value;

hg::Handle colorbar(hg::Handle ax, bool horizontal) {
  const hg::Handle fig = hg::figureOf(ax);
  const std::size_t m = std::max<std::size_t>(hg::get(fig, "Colormap").rows(), 1);
  const Value clim = hg::get(ax, "CLim");
  const double lo = clim.number(0), hi = clim.number(1);
  std::vector<double> rows(m);
  // Cell k holds k + 1, which direct mapping takes as a colormap row: three rows give 1, 2, 3, one
  // cell per colour.
  for (std::size_t k = 0; k < m; ++k) rows[k] = static_cast<double>(k + 1);
  const Value position =
      horizontal ? Value::row({0.13, 0.04, 0.775, 0.04}) : Value::row({0.92, 0.11, 0.03, 0.815});
  // Read before the bar is created, since creating an axes can change CurrentAxes; kRoot stands
  // for none, and then nothing is put back below.
  const hg::Handle current = hg::get(fig, "CurrentAxes").isEmpty()
                                 ? hg::kRoot
                                 : static_cast<hg::Handle>(hg::get(fig, "CurrentAxes").number(0));
  const hg::Handle bar = hg::create(hg::Type::Axes, fig,
                                    {{"Units", Value("normalized")},
                                     {"Position", position},
                                     {"Tag", Value("Colorbar")},
                                     {horizontal ? "XLim" : "YLim", Value::row({lo, hi})},
                                     {horizontal ? "YLim" : "XLim", Value::row({0, 1})},
                                     {horizontal ? "YTick" : "XTick", Value::empty()},
                                     {"Box", Value("on")}});
  hg::create(hg::Type::Image, bar,
             {{"Parent", Value(bar)},
              {"CData", horizontal ? Value::row(rows) : Value::matrix(m, 1, rows)},
              {horizontal ? "XData" : "YData", Value::row({lo, hi})},
              {horizontal ? "YData" : "XData", Value::row({0, 1})},
              {"CDataMapping", Value("direct")}});
  // The bar does not take the drawing over.
  if (hg::ishandle(current) && current != hg::kRoot) hg::set(fig, "CurrentAxes", Value(current));
  return bar;
}

}  // namespace calvian::plots
