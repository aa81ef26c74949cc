/*
 * Carries the drags of the zoom-window and pan modes from pointer motion to release. The preview
 * fits a frame of the view's own shape to the pointer and keeps it in objPersistente; the zoom
 * release reads that frame's Position back as the new limits, so the view matches what was drawn.
 * Both drags start from points stored earlier in the editor state, origenSegmento and ptdown, and
 * their releases clear them for the next press.
 */
#include "editor/view_release.h"

#include <cmath>

#include "editor/editor_idioms.h"
#include "editor/k72motion.h"
#include "editor/k72up.h"
#include "editor/preview_support.h"
#include "editor/profile_placement.h"
#include "editor/text_rescale.h"
#include "editor/view_modes.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::editor {
namespace {

using val::Value;

// The frame stays hidden until the drag spans an area, so a click without a drag zooms nowhere.
void zoomFramePreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = e.origenSegmento.at(0);
  if (e.objPersistente.empty()) {
    const Value xl = hg::get(mainWindowState().ax, "XLim"),
                yl = hg::get(mainWindowState().ax, "YLim");
    const double w = xl.number(1) - xl.number(0), h = yl.number(1) - yl.number(0);
    // The ratio is fixed when the frame is created and stays in UserData for the later motions of
    // the drag: a view 200 wide and 100 high stores 0.5.
    e.objPersistente = {hg::create(hg::Type::Rectangle, mainWindowState().ax,
                                   {{"Position", Value::row({o[0], o[1], w, h})},
                                    {"Visible", "off"},
                                    {"UserData", Value(h / w)}})};
  }
  const hg::Handle frame = e.objPersistente[0];
  if (!alive(frame)) return;
  const double m = hg::userDataOf(frame).number(0);
  const auto [a, b] = zoomFrameCorner({o[0], o[1]}, {p[0], p[1]}, m);
  // The corner can lie left of or below the anchor, so the sizes are absolute and the position
  // takes the smaller coordinate on each axis.
  const double width = std::fabs(a - o[0]), height = std::fabs(o[1] - b);
  if (width * height > 0)
    hg::set(frame, {{"Position", Value::row({std::min(o[0], a), std::min(o[1], b), width, height})},
                    {"Visible", "on"}});
}

// The zoom window: the view becomes the frame as drawn; texts and profile axes follow.
void releaseZoomWindow() {
  EditorState& e = editorState();
  const hg::Handle frame = e.objPersistente.empty() ? hg::kRoot : e.objPersistente[0];
  // With no frame the handle falls back to the root, which the Rectangle test turns away. A hidden
  // frame leaves the limits alone too, and only the cleanup below runs.
  if (alive(frame) && hg::typeOf(frame) == hg::Type::Rectangle && hg::isVisible(frame)) {
    const Value q = hg::get(frame, "Position");
    const Value xl = hg::get(mainWindowState().ax, "XLim");
    const double oldWidth = xl.number(1) - xl.number(0);
    // The scale is tested before setViewLimits, which changes the axes at once; otherwise the view
    // could move while escala became zero, subnormal or infinite. A frame 50 wide in a view 200
    // wide gives the factor 0.25, so escala grows fourfold.
    if (std::isnormal(mainWindowState().escala / (q.number(2) / oldWidth)) &&
        setViewLimits({q.number(0), q.number(0) + q.number(2)},
                      {q.number(1), q.number(1) + q.number(3)})) {
      mainWindowState().escala /= q.number(2) / oldWidth;
      rescaleTexts();
      placeProfileAxes({.letterSize = true});
    }
  }
  deletePreview(e.objPersistente);
  deletePreview(mainWindowState().letrerito);
  e.origenSegmento.clear();
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"},
                                  {"WindowButtonDownFcn", "k72down"},
                                  {"WindowButtonUpFcn", ""}});
}

// The pan: the view moves by the drag from the latest press to the release.
void releasePan() {
  EditorState& e = editorState();
  if (e.ptdown.empty()) return;
  const auto press = e.ptdown.back();
  const auto release = pointerPosition();
  // Dragging from x = 10 to x = 14 gives dx = -4: both limits drop by 4 and the drawing moves
  // right with the pointer.
  const double dx = press[0] - release[0], dy = press[1] - release[1];
  const Value xl = hg::get(mainWindowState().ax, "XLim"),
              yl = hg::get(mainWindowState().ax, "YLim");
  setViewLimits({xl.number(0) + dx, xl.number(1) + dx}, {yl.number(0) + dy, yl.number(1) + dy});
  placeProfileAxes();
  e.ptdown.clear();
}

}  // namespace

std::array<double, 2> zoomFrameCorner(std::array<double, 2> o, std::array<double, 2> p, double m) {
  const double ox = o[0], oy = o[1], px = p[0], py = p[1];
  // Quadrant 1 also takes a pointer exactly at the anchor; the corner is then the anchor itself
  // and the frame has no area.
  int quadrant = 1;
  if (px <= ox && py > oy)
    quadrant = 2;
  else if (px < ox && py <= oy)
    quadrant = 3;
  else if (px >= ox && py < oy)
    quadrant = 4;
  const double sign = quadrant == 1 || quadrant == 3 ? 1 : -1;
  // Tells on which side of the frame's diagonal the pointer lies, and so which coordinate limits
  // the frame. With O = (0, 0), m = 0.5 and P = (4, 1), the diagonal reaches 2 at x = 4, above the
  // pointer, so y limits and the corner is (2, 1). With P = (4, 3), x limits and it is (4, 2).
  const bool test = oy + sign * m * (px - ox) <= py;
  // Quadrants 1 and 2 take the pointer's x when the test holds, 3 and 4 its y.
  const bool useX = quadrant <= 2 ? test : !test;
  if (useX) return {px, oy + sign * m * (px - ox)};
  return {ox + sign * (py - oy) / m, py};
}

void registerViewReleases() {
  registerPreview({"zoomon"}, zoomFramePreview);
  registerRelease({"zoomon"}, releaseZoomWindow);
  registerRelease({"panning"}, releasePan);
}

}  // namespace calvian::editor
