/*
 * Gathers the imported coordinates into one span per axis, stores the widened spans as the
 * drawing's extent and sets the axes limits that newlim derives from them. The stored extent is
 * also the starting point for the next import, unless the axes again hold the mark of a new job.
 */
#include "exchange/drawing_extent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mainwin/newlim.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::exchange {
namespace {

using val::Value;

// Starts inverted, with lo above hi, so the first value added sets both ends and a span without
// values can be told apart.
struct Span {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();

  void add(double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return !(lo <= hi); }
  // The span widened to 120 % about its centre.
  std::array<double, 2> widened() const {
    // Half the new width is 0.6 of the old width: 0 to 10 has centre 5 and half 6, giving -1 to
    // 11. A single value keeps zero width.
    const double centre = (lo + hi) / 2, half = 0.6 * (hi - lo);
    return {centre - half, centre + half};
  }
};

}  // namespace

void fitDrawingToImport(std::span<const double> x, std::span<const double> y) {
  Span sx, sy;
  for (double v : x) sx.add(v);
  for (double v : y) sy.add(v);
  // Both axes need a value. Leaving here, before the mark is deleted, keeps a new job new after an
  // import without usable coordinates.
  if (sx.empty() || sy.empty()) return;

  const hg::Handles marks = hg::findall(mainWindowState().ax, hg::Query().tag("ejesPorDefault"));
  const bool newJob = !marks.empty();
  if (newJob) {
    hg::deleteObjects(marks);
  } else {
    for (double v : drawingState().RangoValoresX) sx.add(v);
    for (double v : drawingState().RangoValoresY) sy.add(v);
  }
  drawingState().RangoValoresX = sx.widened();
  drawingState().RangoValoresY = sy.widened();

  const Value axPos = hg::get(mainWindowState().ax, hg::prop::Position);
  const hg::PixelRect fig = hg::pixelPosition(mainWindowState().fig);
  const auto lim = newlim(drawingState().RangoValoresX, drawingState().RangoValoresY,
                          {axPos.number(0), axPos.number(1), axPos.number(2), axPos.number(3)},
                          {fig.x, fig.y, fig.w, fig.h});
  // Without limits the axes and the tolerance stay as they were, but the new extent is already
  // stored and the mark is gone.
  if (!lim) return;
  hg::set(mainWindowState().ax, {{"XLim", Value::row({lim->x[0], lim->x[1]})},
                                 {"YLim", Value::row({lim->y[0], lim->y[1]})},
                                 {"DataAspectRatio", Value::row({1, 1, 1})}});
  const Value* tol = shellState().valoresPorDefecto.findField("tol");
  // A tolerance that is missing, not numeric or not a single number counts as none, just like NaN.
  const bool noTolerance =
      !tol || !tol->isNumeric() || tol->numel() != 1 || std::isnan(tol->number(0));
  if (newJob || noTolerance)
    shellState().valoresPorDefecto.setField(
        "tol", Value(0.01 * std::max(lim->x[1] - lim->x[0], lim->y[1] - lim->y[0])));
}

}  // namespace calvian::exchange
