#include "editor/drag_presses.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "editor/k72down.h"
#include "editor/k72motion.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "state/main_window_state.h"
#include "state/program_lived.h"
#include "state/shell_state.h"

namespace calvian::editor {
namespace {

using val::Value;

// How far (screen pixels) the pointer may move between a press and its release for the two to
// stay a click.
constexpr double kClickReach = 4.0;

std::set<std::string, std::less<>>& dragModes() {
  static std::set<std::string, std::less<>> modes;
  return modes;
}

struct PendingDrag {
  std::string mode;
  std::array<double, 2> from;  // screen pixels
  bool installedUp = false;    // the release handler was put in place for this drag
};

// The press a release may make a drag of; a new program starts without one.
std::optional<PendingDrag>& pending() {
  return programLived<std::optional<PendingDrag>>();
}

std::array<double, 2> pointerOnScreen() {
  const Value at = hg::get(hg::kRoot, "PointerLocation");
  return {at.number(0), at.number(1)};
}

// The plan itself or an object drawn in it.
bool inPlan(hg::Handle h) {
  const hg::Handle ax = mainWindowState().ax;
  for (int depth = 0; depth < 8 && h != hg::kRoot && hg::ishandle(h); ++depth) {
    if (h == ax) return true;
    h = hg::parentOf(h);
  }
  return false;
}

}  // namespace

void registerDragPresses() {
  // The shapes, the lines placed point by point (the spline's too), the annotations of two
  // presses, the dam's axis and the selection rectangle.
  dragModes() = {"dibujarRectangulo",      "dibujarRectanguloc",
                 "dibujarCuadrado",        "dibujarCuadradoc",
                 "dibujarElipse",          "dibujarCirculo",
                 "dibujarSegmento",        "dibujarPoligonoAbierto",
                 "dibujarPoligonoCerrado", "dibujarPoligonoPicando",
                 "dibujarSpline",          "dibujarRadiales",
                 "dibujarNorte",           "dibujarFlecha",
                 "dibujarAcotaciones",     "xplorar",
                 "dibujarRepresa",         "seleccionPorRectangulo"};
  // The frames of the profile window, a rectangle as the shapes are.
  dragModes().insert("dibujarRectangulo2");
}

bool takesDrag(const std::string& mode) {
  return dragModes().count(mode) > 0;
}

void dragMayStart(const std::string& mode, hg::Handle hit) {
  forgetDrag();
  if (!takesDrag(mode) || !inPlan(hit)) return;
  pending() = PendingDrag{mode, pointerOnScreen()};
  const hg::Handle fig = mainWindowState().fig;
  if (hg::get(fig, "WindowButtonUpFcn").str().empty()) {
    hg::set(fig, "WindowButtonUpFcn", Value("k72up"));
    pending()->installedUp = true;
  }
}

// The release handler put in place for a drag goes with it: the mode's own handlers stay as the
// mode set them.
void forgetDrag() {
  if (!pending()) return;
  const bool installed = pending()->installedUp;
  pending().reset();
  const hg::Handle fig = mainWindowState().fig;
  if (installed && hg::ishandle(fig) && hg::get(fig, "WindowButtonUpFcn").str() == "k72up")
    hg::set(fig, "WindowButtonUpFcn", Value(""));
}

void releaseAsPress() {
  if (!pending()) return;
  const PendingDrag drag = *pending();
  forgetDrag();
  if (shellState().OpEnDibujo != drag.mode) return;
  const std::array<double, 2> at = pointerOnScreen();
  if (std::hypot(at[0] - drag.from[0], at[1] - drag.from[1]) <= kClickReach) return;
  const hg::Handle fig = mainWindowState().fig;
  const hg::PixelRect place = hg::pixelPosition(fig);
  const hg::Handle hit = hg::hitTest(fig, at[0] - place.x, at[1] - place.y);
  // A release beyond the plan (over a button bar) is no press in it.
  if (!inPlan(hit)) return;
  // What the pointer showed at the release is what a press there finds.
  if (hg::get(fig, "WindowButtonMotionFcn").str() == "k72motion") k72motion();
  if (shellState().OpEnDibujo != drag.mode) return;
  dispatchPress(hit, "normal");
  // The release pressed once: it starts no drag of its own.
  forgetDrag();
}

}  // namespace calvian::editor
