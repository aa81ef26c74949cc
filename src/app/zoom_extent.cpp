/*
 * Implements the zoom to the whole drawing. It measures the drawing, has newlim turn the measured
 * ranges into axis limits for the present figure and axes, and applies them together with the new
 * scale, on which texts and profile frames are then brought up to date. Whether or not the view
 * changed, it finishes by ending the armed mode and removing the previews.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/view_actions.h"
#include "editor/editor_idioms.h"
#include "editor/profile_placement.h"
#include "editor/text_rescale.h"
#include "editor/view_modes.h"
#include "mainwin/informacion.h"
#include "mainwin/newlim.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

struct Extent {
  // The range starts inverted, so the first finite value becomes both its minimum and its maximum.
  // y copies x and must stay declared after it.
  Limits x{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  Limits y = x;
  void widenX(double v) {
    // NaN and infinite coordinates are passed over; one infinite value would otherwise stretch the
    // range without end.
    if (std::isfinite(v)) x = {std::min(x[0], v), std::max(x[1], v)};
  }
  void widenY(double v) {
    if (std::isfinite(v)) y = {std::min(y[0], v), std::max(y[1], v)};
  }
  // True once both axes have had a finite value. A single point is enough, and gives ranges of
  // zero width.
  bool found() const { return x[0] <= x[1] && y[0] <= y[1]; }
};

// The visible lines and texts of the drawing, and every profile frame, visible or not.
Extent drawingExtent() {
  const ProgramState& s = programState();
  auto visible = [](hg::Handle h) { return hg::isVisible(h); };
  hg::Handles lines = hg::findobj(s.ax, hg::Query().type(hg::Type::Line).where(visible));
  // A visible frame may enter the list twice, which does not alter a minimum or maximum.
  for (const ProfileRow& row : editorState().p_handle)
    if (editor::alive(row.frame)) lines.push_back(row.frame);
  Extent e;
  for (hg::Handle l : lines) {
    for (double v : hg::xdataOf(l)) e.widenX(v);
    for (double v : hg::ydataOf(l)) e.widenY(v);
  }
  for (hg::Handle t : hg::findobj(s.ax, hg::Query().type(hg::Type::Text).where(visible))) {
    const std::array<double, 4> box = hg::extentOf(t);
    e.widenX(box[0]);
    e.widenX(box[0] + box[2]);
    e.widenY(box[1]);
    e.widenY(box[1] + box[3]);
  }
  return e;
}

Rect rectOf(const Value& v) {
  return {v.number(0), v.number(1), v.number(2), v.number(3)};
}

}  // namespace

// Fits every visible line and text into the view at equal scale; an empty drawing keeps the view.
void zoomextent() {
  ProgramState& s = programState();
  EditorState& e = editorState();
  const Value& pointer = editor::preferencia("pointer");
  if (!pointer.isEmpty()) hg::set(s.fig, "Pointer", pointer);
  const Value units = hg::get(s.ax, "Units");
  // The position is wanted as a fraction of the figure, so the units are switched for the reading
  // and put back straight after.
  hg::set(s.ax, "Units", Value("normalized"));
  const Rect axesPos = rectOf(hg::get(s.ax, "Position"));
  hg::set(s.ax, "Units", units);
  const hg::PixelRect f = hg::pixelPosition(s.fig);
  const Rect figPos{f.x, f.y, f.w, f.h};
  // Must be read before the limits are set below, because the new scale is worked out from the old
  // width.
  const Value oldX = hg::get(s.ax, "XLim");

  const Extent extent = drawingExtent();
  std::optional<AxisLimits> lim;
  if (extent.found()) {
    s.RangoValoresX = extent.x;
    s.RangoValoresY = extent.y;
    lim = newlim(extent.x, extent.y, figPos, axesPos);
  }
  const hg::Handles texts = hg::findobj(s.ax, hg::Query().type(hg::Type::Text));
  if (!texts.empty()) hg::set(texts, "Clipping", Value("on"));
  // The scale changes inversely to the width shown: at scale 1000, going from a width of 200 to
  // 400 gives 1000 / (400 / 200) = 500.
  const double escala =
      lim ? s.escala / ((lim->x[1] - lim->x[0]) / (oldX.number(1) - oldX.number(0))) : s.escala;
  // isnormal turns down a zero, infinite or NaN scale before setViewLimits is called, so the
  // limits and s.escala are left alone together.
  if (lim && std::isnormal(escala) && editor::setViewLimits(lim->x, lim->y)) {
    hg::set(s.ax, "DataAspectRatio", Value::row({1, 1, 1}));
    s.escala = escala;
    editor::rescaleTexts();
    editor::placeProfileAxes({.letterSize = true});
  }
  informacion(texto("LEYENDAZOOMEXTENT"));
  hg::set(s.fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
  endArmedMode();
  editor::deletePreview(s.letrerito);
  editor::deletePreview(e.xplorador);
}

}  // namespace calvian
