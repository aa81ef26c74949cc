#include "editor/view_modes.h"

#include <cmath>

#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/profile_placement.h"
#include "editor/text_rescale.h"
#include "editor/view_release.h"
#include "mainwin/informacion.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::editor {
namespace {

using val::Value;

constexpr double kZoomStep = 1.2;

// Back to the view mode the armed one was chosen over, or else to the drawing mode beneath the
// view modes, armed again with its picks and its rubber band; the view mode's own frame goes.
void resumeInterrupted() {
  EditorState& e = editorState();
  if (!e.vistaDebajo.empty()) {
    deletePreview(e.objPersistente);
    shellState().OpEnDibujo = e.vistaDebajo;
    e.vistaDebajo.clear();
    return;
  }
  if (!dropViewModes()) shellState().OpEnDibujo.clear();
}

// Back to the mode the view mode interrupted.
void leaveZoom() {
  resumeInterrupted();
  hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"},
                                  {"WindowButtonUpFcn", ""},
                                  {"WindowButtonDownFcn", "k72down"}});
  const Value& pointer = preferencia("pointer");
  if (!pointer.isEmpty()) hg::set(mainWindowState().fig, "Pointer", pointer);
  informacion(texto("LEYENDAZOOMOFF"));
}

void leavePanning() {
  resumeInterrupted();
  hg::set(mainWindowState().fig, "WindowButtonMotionFcn", Value("coords"));
  informacion(texto("LEYENDAtareaCulminada"));
  const Value& pointer = preferencia("pointer");
  if (!pointer.isEmpty()) hg::set(mainWindowState().fig, "Pointer", pointer);
}

// The tooltip pair moves away from the zoom point with the drawing and keeps its size.
void moveTooltip(const hg::Handles& pair, double mx, double my, double f) {
  if (pair.size() < 2 || !alive(pair[0]) || !alive(pair[1])) return;
  const Value p = hg::get(pair[0], "Position");
  hg::set(pair[0], "Position",
          Value::row({mx + (p.number(0) - mx) * f, my + (p.number(1) - my) * f, 0}));
  const std::array<double, 4> e = hg::extentOf(pair[0]);
  hg::set(pair[1], "Position", Value::row({e[0], e[1], e[2], e[3]}));
}

void pressZoom(const Press& press, bool in) {
  if (press.isRight()) return leaveZoom();
  const double mx = press.point.at(0)[0], my = press.point.at(0)[1];
  zoomAtPoint(mx, my, in ? 1 / kZoomStep : kZoomStep);
  EditorState& e = editorState();
  if (in) {
    // The tooltips would stand at a stale place; the next motion makes them again.
    hg::Handles t = mainWindowState().letrerito, x = e.xplorador;
    deletePreview(t, false);
    deletePreview(x, false);
  } else {
    moveTooltip(mainWindowState().letrerito, mx, my, kZoomStep);
    moveTooltip(e.xplorador, mx, my, kZoomStep);
  }
}

void pressZoomWindow(const Press& press) {
  if (press.isRight()) return leaveZoom();
  editorState().origenSegmento = press.point;
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", "k72motion"}, {"WindowButtonUpFcn", "k72up"}});
}

void pressPanning(const Press& press) {
  if (press.isRight()) return leavePanning();
  EditorState& e = editorState();
  e.ptdown.insert(e.ptdown.end(), press.point.begin(), press.point.end());
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", "k72motion"}, {"WindowButtonUpFcn", "k72up"}});
}

}  // namespace

bool setViewLimits(std::array<double, 2> x, std::array<double, 2> y) {
  for (double v : {x[0], x[1], y[0], y[1]})
    if (!std::isfinite(v)) return false;
  if (!(x[0] < x[1]) || !(y[0] < y[1])) return false;
  const hg::Handle ax = mainWindowState().ax;
  hg::set(ax, {{"XLim", Value::row({x[0], x[1]})}, {"YLim", Value::row({y[0], y[1]})}});
  return true;
}

void zoomAtPoint(double mx, double my, double k) {
  const Value xl = hg::get(mainWindowState().ax, "XLim"),
              yl = hg::get(mainWindowState().ax, "YLim");
  const double cx = (xl.number(0) + xl.number(1)) / 2, cy = (yl.number(0) + yl.number(1)) / 2;
  // Near the limits of the number format the view stops changing; so does the text scale.
  if (!std::isnormal(mainWindowState().escala / k)) return;
  if (!setViewLimits({mx + (xl.number(0) - cx) * k, mx + (xl.number(1) - cx) * k},
                     {my + (yl.number(0) - cy) * k, my + (yl.number(1) - cy) * k}))
    return;
  placeProfileAxes();
  mainWindowState().escala /= k;
  rescaleTexts();
}

void registerViewModes() {
  registerMode({{"zoomplus"}, [](const Press& p) { pressZoom(p, true); }, {}, {}});
  registerMode({{"zoomminus"}, [](const Press& p) { pressZoom(p, false); }, {}, {}});
  registerMode({{"zoomon"},
                pressZoomWindow,
                [] {
                  editorState().objPersistente.clear();
                  editorState().origenSegmento.clear();
                },
                {}});
  registerMode({{"panning"}, pressPanning, [] { editorState().ptdown.clear(); }, {}});
  registerViewReleases();
}

}  // namespace calvian::editor
