/*
 * Runs the press, drag and release cycle of the camera tools and keeps the camera moving on a
 * timer after a quick release. A press stores the pointer position in the window's record, a drag
 * step passes the offset since the last one to the motion function of the current mode, and a
 * release weighs the last offsets to decide whether the motion goes on. An arrow key plays all
 * three in a row with a made-up pointer position. After a camera step the record is fetched again
 * before a timer is started on it.
 */
#include "viewer3d/camera_drag.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/console.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/object_api.h"
#include "viewer3d/camera_motion.h"
#include "viewer3d/camera_tools.h"
#include "viewer3d/scene_light.h"

namespace calvian::viewer3d {
namespace {

// A quick release keeps the camera moving: released within this time of the last drag step,
// at least this fast over the last two events, this far from the press.
constexpr double kQuickReleaseSeconds = 0.5;
// Pixels covered over the last two events, not per second: an offset of (5, 5) measures 7.07 and
// passes.
constexpr double kQuickReleaseSpeed = 7;
// In pixels, and to be exceeded: exactly 30 does not count as a quick release.
constexpr double kQuickReleaseDistance = 30;

Offset pointerPixels(hg::Handle hfig) {
  const val::Value units = hg::get(hfig, "Units");
  // CurrentPoint is given in the window's units, so they are switched to pixels for the reading
  // and then put back.
  hg::set(hfig, "Units", "pixels");
  const val::Value p = hg::get(hfig, "CurrentPoint");
  hg::set(hfig, "Units", units);
  return {p.number(0), p.number(1)};
}

// One step of the continued motion; it ends when the record says the camera stopped, when the
// axes are gone or when the window is hidden (nobody could see or stop it there).
void continuedStep() {
  CurrentHandles h;
  const auto stopAll = [] {
    // Without a current window or record there is no telling whose timer called, so the motion of
    // every record is stopped.
    for (auto& [window, record] : viewerState().udata) stopContinuedMotion(record);
  };
  try {
    h = currenthandles();
  } catch (const std::exception&) {
    return stopAll();  // the window is gone
  }
  CameraUdata* u = getUdata();
  if (!u) return stopAll();  // the toolbar was deleted: the record no longer counts
  if (!u->moving || h.haxes == hg::kRoot || !hg::ishandle(h.haxes) ||
      hg::get(h.hfig, "Visible").str() == "off") {
    stopContinuedMotion(*u);
    return;
  }
  // orbitLightStep may reverse the vertical part of continuedXY, which it gets by reference, so
  // the next tick goes on in the new direction. A walk takes its offsets from the record's walk
  // state instead.
  const std::string mode = u->continuedMode;
  if (mode == "orbit")
    orbitPanStep(h.haxes, u->continuedXY, 'o');
  else if (mode == "pan")
    orbitPanStep(h.haxes, u->continuedXY, 'p');
  else if (mode == "orbitscenelight")
    orbitLightStep(h.haxes, u->continuedXY);
  else if (mode == "walk")
    walkStep(h.haxes);
}

void startContinuedMotion(CameraUdata& u, const std::string& mode, const Offset& xy) {
  u.continuedMode = mode;
  u.continuedXY = xy;
  // A timer already running picks up the mode and offset stored above; a second one would double
  // the pace.
  if (u.timer != 0 && hg::eventLoop().timerActive(u.timer)) return;
  u.timer = hg::eventLoop().startTimer(kContinuedStepSeconds, [] {
    // A failing step is reported on the console and ends the motion, so the error is not repeated
    // at each tick.
    try {
      continuedStep();
    } catch (const std::exception& e) {
      hg::consoleLine(e.what());
      if (CameraUdata* r = getUdata()) stopContinuedMotion(*r);
    }
  });
}

}  // namespace

void stopContinuedMotion(CameraUdata& u) {
  u.moving = false;
  u.continuedMode.clear();
  // Timer 0 means none is running, which lets this be called when nothing moves.
  if (u.timer != 0) hg::eventLoop().stopTimer(u.timer);
  u.timer = 0;
}

void cameraDown(const CurrentHandles& h, bool installHandlers) {
  if (h.haxes == hg::kRoot) return;
  // A press of type "alt" opens the context menu and returns before any point is stored, so it
  // starts no drag.
  if (hg::get(h.hfig, "SelectionType").str() == "alt") {
    postContextMenu(h.hfig, h.haxes);
    return;
  }
  // vis3d freezes the aspect ratio; with stretch-to-fill on, the scene would change its
  // proportions while it turns.
  if (hg::get(h.haxes, "WarpToFill").str() == "on") hg::axis(h.haxes, "vis3d");
  CameraUdata* u = getUdata();
  if (!u) return;
  const Offset pt = pointerPixels(h.hfig);
  // All three points start equal, so a release on the same spot measures no speed and no distance.
  u->figStartPoint = u->figLastPoint = u->figLastLastPoint = pt;
  u->hasPoints = true;
  u->buttondown = true;
  stopContinuedMotion(*u);
  validateScenelights(h.haxes);
  if (installHandlers)
    hg::set(h.hfig, {{"WindowButtonMotionFcn", "mycameratoolbar('motion')"},
                     {"WindowButtonUpFcn", "mycameratoolbar('up')"}});
}

void cameraMotion(const CurrentHandles& h) {
  CameraUdata* u = getUdata();
  if (!u || !u->hasPoints || h.haxes == hg::kRoot) return;
  const Offset pt = pointerPixels(h.hfig);
  // Both offsets are taken before the points shift. With a press at x = 100 and steps to 110 and
  // 125, the second step gives 15 from the last point and 25 from the press.
  const Offset deltaPix{pt[0] - u->figLastPoint[0], pt[1] - u->figLastPoint[1]};
  const Offset deltaPixStart{pt[0] - u->figStartPoint[0], pt[1] - u->figStartPoint[1]};
  u->figLastLastPoint = u->figLastPoint;
  u->figLastPoint = pt;
  // Read by cameraUp to judge a quick release and by cameraKeyMotion to detect a held key.
  u->time = viewerState().clock();
  const std::string mode = u->mode;
  if (mode == "orbit") {
    orbitPangca(h.haxes, deltaPix, 'o');
  } else if (mode == "orbitscenelight") {
    orbitLightgca(h.haxes, deltaPix);
  } else if (mode == "pan") {
    orbitPangca(h.haxes, deltaPix, 'p');
  } else if (mode == "dollyhv") {
    dollygca(h.haxes, deltaPix);
  } else if (mode == "zoom") {
    zoomgca(h.haxes, deltaPix);
  } else if (mode == "dollyfb") {
    forwardBackgca(h.haxes, deltaPix, 'c');
  } else if (mode == "roll") {
    rollgca(h.haxes, deltaPix, pt);
  } else if (mode == "walk") {
    // The first step starts the walk on the timer; later steps steer it and take a step each.
    u->moving = true;
    if (!viewerState().walk_flag) {
      viewerState().walk_flag = true;
      // A walk is steered by the offset from the press, so it keeps its pace while the pointer
      // rests away from that point.
      walkgca(h.haxes, deltaPixStart, false);
      if (CameraUdata* r = getUdata()) startContinuedMotion(*r, "walk", deltaPixStart);
    } else {
      walkgca(h.haxes, deltaPixStart, true);
    }
  }
}

void cameraUp(const CurrentHandles& h) {
  // The handlers go first, so they are removed even when the record is gone.
  hg::set(h.hfig, {{"WindowButtonMotionFcn", ""}, {"WindowButtonUpFcn", ""}});
  CameraUdata* u = getUdata();
  if (!u || !u->hasPoints) return;
  u->buttondown = false;
  // Also ends the walk that a drag keeps on the timer; only a quick release starts it again.
  stopContinuedMotion(*u);
  const Offset pt = pointerPixels(h.hfig);
  // Measured from the last point but one: a release usually lands on the last drag point, and the
  // offset from there would be zero.
  const Offset deltaPix{pt[0] - u->figLastLastPoint[0], pt[1] - u->figLastLastPoint[1]};
  const Offset deltaPixStart{pt[0] - u->figStartPoint[0], pt[1] - u->figStartPoint[1]};
  u->figLastPoint = pt;
  const double speed = std::hypot(deltaPix[0], deltaPix[1]);
  const double dist = std::hypot(deltaPixStart[0], deltaPixStart[1]);
  viewerState().walk_flag = false;
  const bool quick = viewerState().clock() - u->time < kQuickReleaseSeconds &&
                     speed >= kQuickReleaseSpeed && dist > kQuickReleaseDistance &&
                     (deltaPix[0] != 0 || deltaPix[1] != 0) &&
                     hg::get(h.hfig, "SelectionType").str() != "alt";
  if (!quick || h.haxes == hg::kRoot) return;
  // Set before the steps below, because walkgca takes its step, and the timer goes on, only while
  // this is true.
  u->moving = true;
  // Each timer step gets a tenth of the offset: 30 pixels become 3 per step.
  const Offset scaled{deltaPix[0] / 10, deltaPix[1] / 10};
  const Offset scaledStart{deltaPixStart[0] / 10, deltaPixStart[1] / 10};
  const std::string mode = u->mode;
  if (mode == "orbit" || mode == "pan") {
    const char m = mode == "orbit" ? 'o' : 'p';
    // The returned turn already has its sign and pan scale, so the timer can repeat it
    // unconverted.
    const Offset turn = orbitPangca(h.haxes, scaled, m);
    if (CameraUdata* r = getUdata()) startContinuedMotion(*r, mode, turn);
  } else if (mode == "orbitscenelight") {
    const Offset xy = orbitLightgca(h.haxes, scaled);
    if (CameraUdata* r = getUdata()) startContinuedMotion(*r, mode, xy);
  } else if (mode == "walk") {
    walkgca(h.haxes, scaledStart, true);
    if (CameraUdata* r = getUdata()) startContinuedMotion(*r, mode, scaledStart);
  }
}

void cameraKeyMotion(const CurrentHandles& h, const std::array<double, 2>& direction) {
  cameraDown(h, false);
  CameraUdata* u = getUdata();
  if (!u || !u->hasPoints) return;
  // A key held down repeats faster than 0.3 s and moves four times as far.
  const double multFact = viewerState().clock() - u->time < 0.3 ? 20 : 5;
  const val::Value units = hg::get(h.hfig, "Units");
  hg::set(h.hfig, "Units", "pixels");
  // The pointer position is moved by 5 or 20 pixels for a direction of length 1, and cameraMotion
  // then reads it as a drag. Both stay below the quick release distance, so such a key press
  // starts no continued motion.
  hg::set(h.hfig, "CurrentPoint",
          val::Value::row({u->figLastLastPoint[0] + multFact * direction[0],
                           u->figLastLastPoint[1] + multFact * direction[1]}));
  hg::set(h.hfig, "Units", units);
  cameraMotion(h);
  cameraUp(h);
}

}  // namespace calvian::viewer3d
