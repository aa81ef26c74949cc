/*
 * Converts pointer offsets in pixels into camera and light moves. The functions ending in gca
 * adapt an offset to the view, with its sign, scale and principal axis, while the Step functions
 * apply an adapted one and can be repeated by a timer. Coordinate system, lights and walk state
 * come from the window's record. The order within a step is camera first, then the scene light
 * where it is affected, then the redraw, so one frame shows both.
 */
#include "viewer3d/camera_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/scene_light.h"

namespace calvian::viewer3d {
namespace {

hg::Point3 axisVector(int k) {
  hg::Point3 d{0, 0, 0};
  // k must be 1 to 3. The 0 of a free coordinate system would index before the array, so callers
  // test for it first.
  d[k - 1] = 1;
  return d;
}

hg::Point3 minus(const hg::Point3& a, const hg::Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double clampFraction(double q) {
  // Keeps a single step moderate: the zoom factor 1 + q stays between 0.1 and 1.9 and cannot reach
  // zero or turn negative.
  return std::max(-0.9, std::min(0.9, q));
}

std::string coordsysOfRecord() {
  const CameraUdata* u = getUdata();
  std::string c = u ? u->coordsys : "z";
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return c;
}

// The up vector along the principal axis, unless the axis is (nearly) the line of sight.
void upAlongAxis(hg::Handle haxes, const hg::Point3& d) {
  // An up vector along the line of sight would leave the picture's rotation undefined, so the
  // previous one is kept there.
  if (!parallelToSight(d, minus(hg::campos(haxes), hg::camtarget(haxes)))) hg::camup(haxes, d);
}

}  // namespace

int principalAxisIndex(const std::string& coordsys) {
  if (coordsys.empty() || coordsys[0] == 'n') return 0;
  // Only the first letter counts, in lower case: "y" gives 2. Letters other than x, y and z give
  // 0, the free system.
  const int k = coordsys[0] - 'x' + 1;
  return k >= 1 && k <= 3 ? k : 0;
}

hg::Point3 crossSimple(const hg::Point3& a, const hg::Point3& b) {
  return {b[2] * a[1] - b[1] * a[2], b[0] * a[2] - b[2] * a[0], b[1] * a[0] - b[0] * a[1]};
}

bool parallelToSight(const hg::Point3& d, const hg::Point3& sight) {
  const hg::Point3 c = crossSimple(d, sight);
  const double cross = std::hypot(c[0], c[1], c[2]);
  const double lengths = std::hypot(d[0], d[1], d[2]) * std::hypot(sight[0], sight[1], sight[2]);
  constexpr double kSinTenthDegree = 1.7453283658983088e-3;  // sin(0.1 degree)
  // The cross product's length is the product of the lengths times the sine of the angle.
  // Comparing without a division makes a zero vector count as parallel, and opposite directions do
  // too.
  return cross <= kSinTenthDegree * lengths;
}

void localDrawnow() {
  hg::drawnow();
}

Offset orbitPangca(hg::Handle haxes, Offset xy, char mode) {
  const std::string coordsys = coordsysOfRecord();
  const int k = principalAxisIndex(coordsys);
  // The camera goes against the pointer, which makes the scene seem to follow it.
  xy = {-xy[0], -xy[1]};
  Offset turn = xy;
  if (mode == 'p') {
    const double cva = hg::camva(haxes);
    // The pan shrinks with the view angle: 50 pixels at 10 degrees give 50 * 10 / 500 = 1 degree.
    turn = {xy[0] * cva / 500, xy[1] * cva / 500};
  }
  if (k > 0) {
    hg::Point3 d = axisVector(k);
    if (hg::camup(haxes)[k - 1] < 0) {
      // Upside down: the horizontal turn reverses and the axis points down (the pan amounts
      // keep their sign).
      if (mode != 'p') turn[0] = -turn[0];
      d = {-d[0], -d[1], -d[2]};
    }
    upAlongAxis(haxes, d);
  }
  // A zero offset still sets the up vector above but neither moves nor redraws.
  if (std::abs(xy[0]) + std::abs(xy[1]) > 0) orbitPanStep(haxes, turn, mode);
  return turn;
}

void orbitPanStep(hg::Handle haxes, const Offset& turn, char mode) {
  if (!hg::ishandle(haxes)) return;
  const std::string coordsys = coordsysOfRecord();
  const bool free = principalAxisIndex(coordsys) == 0;
  if (mode == 'p') {
    if (free)
      hg::campan(haxes, turn[0], turn[1], "none");
    else
      hg::campan(haxes, turn[0], turn[1], "data", coordsys);
  } else {
    if (free)
      hg::camorbit(haxes, turn[0], turn[1], "none");
    else
      hg::camorbit(haxes, turn[0], turn[1], "data", coordsys);
  }
  updateScenelightPosition(haxes);
  localDrawnow();
}

Offset orbitLightgca(hg::Handle haxes, Offset xy) {
  CameraUdata* u = getUdata();
  if (!u) return xy;
  const auto entry = std::find_if(u->scenelights.begin(), u->scenelights.end(),
                                  [&](const SceneLight& s) { return s.ax == haxes; });
  if (entry == u->scenelights.end()) return xy;
  // The first real drag switches the light on; a press without movement leaves it off.
  if (std::abs(xy[0]) + std::abs(xy[1]) > 0 && !entry->on) updateScenelightOnOff(haxes, true);
  const double az = std::fmod(std::abs(entry->az), 360.0);
  // With the light on the far side the vertical offset is reversed: at azimuth 180 an offset of 4
  // becomes -4.
  if (az > 90 && az < 270) xy[1] = -xy[1];
  if (std::abs(xy[0]) + std::abs(xy[1]) > 0) orbitLightStep(haxes, xy);
  return xy;
}

void orbitLightStep(hg::Handle haxes, Offset& xy) {
  CameraUdata* u = getUdata();
  if (!u || !hg::ishandle(haxes)) return;
  for (SceneLight& s : u->scenelights) {
    if (s.ax != haxes) continue;
    // The remainder takes the sign of the divisor, as the elevation wrap expects.
    const auto mod360 = [](double a) { return a - 360.0 * std::floor(a / 360.0); };
    double az = mod360(s.az + xy[0]);
    double el = mod360(s.el + xy[1]);
    // Past the pole the light comes down on the other side: elevation 85 plus 10 is 95, which
    // becomes 85 with the azimuth turned by 180. The vertical offset is reversed in the caller's
    // variable, so repeated steps keep descending.
    if (std::abs(el) > 90) {
      el = 180 - el;
      az = 180 + az;
      xy[1] = -xy[1];
    }
    s.az = az;
    s.el = el;
  }
  updateScenelightPosition(haxes);
  localDrawnow();
}

void walkgca(hg::Handle haxes, const Offset& xy1, bool oneStep) {
  CameraUdata* u = getUdata();
  if (!u) return;
  WalkState& w = u->walk;
  w.xy = xy1;
  const int k = principalAxisIndex(coordsysOfRecord());
  if (k > 0) {
    w.d = axisVector(k);
    w.up = hg::camup(haxes);
    // When the camera is upside down the axis points down as well, so walkStep does not flip the
    // view.
    if (w.up[k - 1] < 0) w.d = {-w.d[0], -w.d[1], -w.d[2]};
  }
  // The vertical offset sets the share of the target distance covered per step: 70 pixels give
  // 0.1.
  w.q = clampFraction(w.xy[1] / 700);
  w.cva = hg::camva(haxes);
  // Otherwise only the steering values are stored, for the timer's walkStep to use.
  if (oneStep && u->moving) walkStep(haxes);
}

void walkStep(hg::Handle haxes) {
  CameraUdata* u = getUdata();
  if (!u || !hg::ishandle(haxes)) return;
  WalkState& w = u->walk;
  if (std::abs(w.xy[0]) + std::abs(w.xy[1]) == 0) return;
  const int k = principalAxisIndex(coordsysOfRecord());
  const double turn = w.xy[0] * w.cva / 700;
  if (k == 0) {
    hg::campan(haxes, turn, 0, "camera");
  } else {
    hg::campan(haxes, turn, 0, "data", w.d);
    upAlongAxis(haxes, w.d);
  }
  // Read after the pan, so the step follows the new direction of view.
  const hg::Point3 toTarget = minus(hg::camtarget(haxes), hg::campos(haxes));
  w.v = {w.q * toTarget[0], w.q * toTarget[1], w.q * toTarget[2]};
  // Without its part along the principal axis the walk stays at the same height, even when looking
  // up or down.
  if (k > 0) w.v[k - 1] = 0;
  // The target moves along with the camera, so the distance between them, and with it the step
  // length, does not shrink.
  hg::camdolly(haxes, w.v[0], w.v[1], w.v[2], "movetarget", "data");
  updateScenelightPosition(haxes);
  localDrawnow();
}

void dollygca(hg::Handle haxes, const Offset& xy) {
  hg::camdolly(haxes, -xy[0], -xy[1], 0, "movetarget", "pixels");
  updateScenelightPosition(haxes);
  localDrawnow();
}

void zoomgca(hg::Handle haxes, const Offset& xy) {
  // Right and up both enlarge: 7 pixels in all give a factor of 1.1. The camera stays in place, so
  // the light needs no update.
  hg::camzoom(haxes, 1 + clampFraction((xy[0] + xy[1]) / 70));
  localDrawnow();
}

void forwardBackgca(hg::Handle haxes, const Offset& xy, char mode) {
  // Right and up add up here too: 35 pixels give 0.5, and beyond 63 the clamp holds the step at
  // 0.9.
  const double q = clampFraction((xy[0] + xy[1]) / 70);
  if (mode == 'b')
    hg::camdolly(haxes, 0, 0, q);
  else
    hg::camdolly(haxes, 0, 0, q, "f");
  updateScenelightPosition(haxes);
  localDrawnow();
}

double rollAngle(const Offset& centre, const Offset& previous, const Offset& current) {
  const double cx = current[0] - centre[0], cy = current[1] - centre[1];
  const double px = previous[0] - centre[0], py = previous[1] - centre[1];
  // A pointer exactly on the centre has no direction to measure an angle from.
  if (std::hypot(cx, cy) == 0 || std::hypot(px, py) == 0) return 0;
  // atan2 of the cross and dot products stays defined where acos of a rounded dot product
  // above 1 would not. Counter-clockwise from previous to current is positive.
  const double cross = px * cy - py * cx;
  // With the centre at (0, 0), going from (10, 0) to (0, 10) gives cross 100 and dot 0, which is
  // 90 degrees.
  const double dot = px * cx + py * cy;
  return std::atan2(cross, dot) * 180 / std::numbers::pi;
}

void rollgca(hg::Handle haxes, const Offset& dxy, const Offset& pt) {
  const val::Value units = hg::get(haxes, "Units");
  // The pointer is in pixels, so the axes position is read in pixels too, and the units are put
  // back afterwards.
  hg::set(haxes, "Units", "pixels");
  const val::Value pos = hg::get(haxes, "Position");
  hg::set(haxes, "Units", units);
  const Offset centre{pos.number(0) + pos.number(2) / 2, pos.number(1) + pos.number(3) / 2};
  // Subtracting the step from the current point recovers the previous pointer position.
  const double theta = rollAngle(centre, {pt[0] - dxy[0], pt[1] - dxy[1]}, pt);
  if (theta == 0 || !std::isfinite(theta)) return;
  hg::camroll(haxes, theta);
  updateScenelightPosition(haxes);
  localDrawnow();
}

void resetCameraProps(hg::Handle haxes) {
  hg::camva(haxes, "auto");
  hg::campos(haxes, "auto");
  hg::camtarget(haxes, "auto");
  hg::daspect(haxes, "auto");
  hg::camup(haxes, "auto");
  hg::view(haxes, 3);
  // Writing back the value just read fixes it, as a set value replaces the automatic mode. This
  // comes after the standard 3-D view is in place, so later turns keep these proportions and, with
  // the next line, this view angle.
  hg::daspect(haxes, hg::daspect(haxes));
  hg::camva(haxes, hg::camva(haxes));
  hg::axis(haxes, "tight");
}

}  // namespace calvian::viewer3d
