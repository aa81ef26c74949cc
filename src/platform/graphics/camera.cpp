// The moving camera operations: orbit, pan, dolly, zoom, roll and the light placed relative to
// the camera.
#include "platform/graphics/camera.h"

#include <algorithm>
#include <cctype>
#include <numbers>

#include "platform/graphics/camera_state.h"
#include "platform/graphics/object_api.h"

namespace calvian::hg {

using namespace detail;

namespace {

// Radians in one degree: multiplying turns degrees into radians, dividing turns radians back into
// degrees.
constexpr double kDeg = std::numbers::pi / 180.0;
// How close a turn about a data axis may bring the line of sight to that axis, in degrees.
constexpr double kPoleMargin = 0.1;
// Both limits lie inside the open range of 0 to 180 degrees that camva accepts, so an angle
// clamped to them is not refused there.
constexpr double kMinViewAngle = 1e-6, kMaxViewAngle = 179.0;

// The letter c must be given in lower case, since just the text is lowered. The cast is needed
// because tolower is undefined for negative char values. An empty text gives false.
bool startsWith(std::string_view text, char c) {
  return !text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == c;
}

// Turns the letter into a unit vector by its distance from 'x': "Y" becomes 'y', index 1, giving
// {0, 1, 0}. Any other text ends in cameraError, which throws, so no return is needed after it.
Point3 dataAxis(std::string_view function, std::string_view axis) {
  if (axis.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(axis[0])));
    if (c >= 'x' && c <= 'z') {
      Point3 d{0, 0, 0};
      d[static_cast<std::size_t>(c - 'x')] = 1;
      return d;
    }
  }
  cameraError(function, "the axis must be 'x', 'y' or 'z', not '" + std::string(axis) + "'");
}

// The first letter alone decides, in either case, so "data", "Data" and "d" mean the same. Any
// other non-empty word gives false, which callers take as the camera's own directions.
bool dataCoordinates(std::string_view function, std::string_view coordsys) {
  if (coordsys.empty()) cameraError(function, "the coordinate system is empty");
  return startsWith(coordsys, 'd');
}

// The length of a cross product is |v||a| times the sine of the angle between them, so the test
// needs no division and holds for both directions of the axis. The negated comparisons make a zero
// or NaN length count as along. The 0.05 degree threshold is below kPoleMargin, so a tilt stopped
// at the margin still counts as off the axis.
bool nearlyAlong(const Point3& v, const Point3& a) {
  constexpr double kSinTwentiethDegree = 8.726645152351738e-4;  // sin(0.05 degree)
  const double nv = norm(v), na = norm(a);
  return !(nv > 0) || !(na > 0) || norm(cross(v, a)) <= kSinTwentiethDegree * nv * na;
}

// The vertical part of a turn of `v` towards the unit axis `a` by dphi degrees, stopped just
// short of the axis (on either side).
double limitedTilt(const Point3& v, const Point3& a, double dphi) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where asin would give
  // NaN.
  const double along = std::clamp(dot(unit(v), a), -1.0, 1.0);
  const double elevation = std::asin(along) / kDeg;
  const double limit = 90.0 - kPoleMargin;
  const double wanted = elevation + dphi;
  // From elevation 80 with dphi 20 the wanted 100 passes the limit of 89.9, so 9.9 is returned.
  // From 89.95, already inside the margin, the difference is negative and max gives 0, so an
  // upward turn does not push the vector back down.
  if (wanted > limit) return std::max(0.0, limit - elevation);
  if (wanted < -limit) return std::min(0.0, -limit - elevation);
  return dphi;
}

// Turns `moving` (the vector from the fixed point to the moving one) and the up vector.
void turn(Point3& moving, Point3& up, const BoxCamera& cam, double dtheta, double dphi,
          const std::optional<Point3>& axis) {
  // The axis arrives in data units, while the vectors being turned are in box units, so it is
  // converted first and then scaled to the unit length rotate needs.
  if (axis) {
    // About a data axis: horizontally about it, vertically towards it.
    const Point3 a = unit(cam.view.upToBox(*axis));
    // The horizontal turn keeps the angle between the vector and the axis, so the tilt limit
    // worked out afterwards is unaffected by it.
    moving = rotate(moving, a, dtheta);
    up = rotate(up, a, dtheta);
    const double tilt = limitedTilt(moving, a, dphi);
    // A positive turn about this cross product brings the vector towards the axis. If the vector
    // lies exactly along the axis the product is zero and gives no direction to tilt in, so the
    // tilt is skipped.
    const Point3 side = cross(moving, a);
    if (tilt != 0 && norm(side) > 0) moving = rotate(moving, unit(side), tilt);
    // The up vector stands on the axis, on the side it was, unless the camera looks along it
    // (within a few hundredths of a degree, inside the pole margin: an up vector that close to
    // the line of sight turns the picture wildly at the slightest move).
    if (!nearlyAlong(moving, a)) up = dot(up, a) < 0 ? a * -1.0 : a;
    return;
  }
  // About the camera's own up and right directions; the up vector turns along.
  const Point3 forward = unit(cam.target - cam.position);
  // An up vector parallel to the line of sight would make this product zero; the BoxCamera
  // constructor replaces such a vector beforehand. The caller passes cam.up as up, so the
  // directions must be worked out before up is turned below.
  const Point3 right = unit(cross(forward, up));
  const Point3 upOrtho = cross(right, forward);
  moving = rotate(moving, upOrtho, dtheta);
  up = rotate(up, upOrtho, dtheta);
  // Taken from the already turned vector, so that the vertical turn follows the new heading.
  // Applying the same two rotations to up keeps its angle to the line of sight.
  const Point3 side = unit(cross(moving, upOrtho));
  moving = rotate(moving, side, dphi);
  up = rotate(up, side, dphi);
}

// An empty result makes turn use the camera's own directions; the axis is then ignored, and not
// checked either. For data coordinates a zero vector is refused, because turn scales the axis to
// unit length.
std::optional<Point3> axisOf(std::string_view function, std::string_view coordsys,
                             const std::optional<Point3>& axis) {
  if (!dataCoordinates(function, coordsys)) return std::nullopt;
  const Point3 a = finiteArg(function, axis.value_or(Point3{0, 0, 1}), "axis");
  if (!(norm(a) > 0)) cameraError(function, "the axis is a zero vector");
  return a;
}

void orbit(std::string_view function, Handle ax, double dtheta, double dphi,
           std::string_view coordsys, const std::optional<Point3>& axis, bool pan) {
  requireAxes(function, ax);
  finiteArg(function, dtheta, "angle");
  finiteArg(function, dphi, "angle");
  const std::optional<Point3> a = axisOf(function, coordsys, axis);
  BoxCamera cam(ax);
  // Points from the fixed end to the moving one: the target moves in a pan, the camera in an
  // orbit. Thus a positive dphi raises whichever end moves.
  Point3 moving = pan ? cam.target - cam.position : cam.position - cam.target;
  turn(moving, cam.up, cam, dtheta, dphi, a);
  if (pan) {
    cam.target = cam.position + moving;
    // Naming just the changed parts leaves the fixed end's property and mode untouched.
    storeCamera(cam, kTarget | kUp, function);
  } else {
    cam.position = cam.target + moving;
    storeCamera(cam, kPosition | kUp, function);
  }
}

}  // namespace

void camorbit(Handle ax, double dtheta, double dphi, std::string_view coordsys,
              std::string_view axis) {
  // The axis word is parsed for data coordinates alone, so with another system an unknown axis
  // word is no error.
  const bool data = dataCoordinates("camorbit", coordsys);
  orbit("camorbit", ax, dtheta, dphi, coordsys,
        data ? std::optional<Point3>(dataAxis("camorbit", axis)) : std::nullopt, false);
}

void camorbit(Handle ax, double dtheta, double dphi, std::string_view coordsys,
              const Point3& axis) {
  // The length of the vector does not matter, since turn normalises it: {0, 0, 5} turns as 'z'
  // does.
  orbit("camorbit", ax, dtheta, dphi, coordsys, axis, false);
}

void campan(Handle ax, double dtheta, double dphi, std::string_view coordsys,
            std::string_view axis) {
  const bool data = dataCoordinates("campan", coordsys);
  orbit("campan", ax, dtheta, dphi, coordsys,
        data ? std::optional<Point3>(dataAxis("campan", axis)) : std::nullopt, true);
}

void campan(Handle ax, double dtheta, double dphi, std::string_view coordsys, const Point3& axis) {
  orbit("campan", ax, dtheta, dphi, coordsys, axis, true);
}

void camdolly(Handle ax, double dx, double dy, double dz, std::string_view targetMode,
              std::string_view coordsys) {
  constexpr std::string_view fn = "camdolly";
  requireAxes(fn, ax);
  const Point3 d = finiteArg(fn, Point3{dx, dy, dz}, "offset");
  if (targetMode.empty()) cameraError(fn, "the target mode is empty");
  // Any non-empty word that does not start with 'm' keeps the target in place.
  const bool moveTarget = startsWith(targetMode, 'm');
  BoxCamera cam(ax);
  Point3 offset{};
  if (coordsys == "pixels") {
    // Pixels are divided by the pixels per box unit of each screen direction: 50 pixels at 200 per
    // unit move the camera by 0.25.
    const auto perUnit = cam.view.pixelsPerBoxUnit();
    offset =
        cam.view.screenRight() * (d[0] / perUnit[0]) + cam.view.screenUp() * (d[1] / perUnit[1]);
  } else if (coordsys == "data") {
    // The offset is added in data units and the result taken back to box units; the difference is
    // a box offset that can also be applied to the target.
    offset = cam.view.toBoxUnits(cam.view.fromBoxUnits(cam.position) + d) - cam.position;
  } else if (coordsys == "camera") {
    const Point3 toTarget = cam.target - cam.position;
    const double distance = norm(toTarget);
    // The screen directions are scaled by the distance, while toTarget already has that length: at
    // distance 10, a dz of 0.1 moves 1 unit closer. With a fixed target a dz of 1 would land on
    // it, which storeCamera refuses.
    offset = cam.view.screenRight() * (d[0] * distance) + cam.view.screenUp() * (d[1] * distance) +
             toTarget * d[2];
  } else {
    cameraError(
        fn, "the units must be 'pixels', 'data' or 'camera', not '" + std::string(coordsys) + "'");
  }
  cam.position = cam.position + offset;
  if (moveTarget) cam.target = cam.target + offset;
  storeCamera(cam, moveTarget ? kPosition | kTarget : kPosition, fn);
}

void camzoom(Handle ax, double factor) {
  requireAxes("camzoom", ax);
  // Written as a negated condition so that NaN is refused along with zero, negative and infinite
  // factors.
  if (!(std::isfinite(factor) && factor > 0))
    cameraError("camzoom", "the zoom factor must be a positive finite number");
  // A view angle of 10 with factor 2 becomes 5; 100 with factor 0.5 would be 200 and stops at 179.
  const double angle = std::clamp(camva(ax) / factor, kMinViewAngle, kMaxViewAngle);
  camva(ax, angle);
}

void camroll(Handle ax, double dtheta) {
  requireAxes("camroll", ax);
  finiteArg("camroll", dtheta, "angle");
  BoxCamera cam(ax);
  // The rotation axis must have unit length. Turning about the line of sight keeps the angle
  // between it and the up vector, even if that is not a right angle.
  cam.up = rotate(cam.up, unit(cam.target - cam.position), dtheta);
  storeCamera(cam, kUp, "camroll");
}

void camlight(Handle light, double az, double el, std::string_view style) {
  constexpr std::string_view fn = "camlight";
  if (!ishandle(light) || typeOf(light) != Type::Light)
    cameraError(fn, "the first argument must be the handle of a light");
  finiteArg(fn, az, "azimuth");
  finiteArg(fn, el, "elevation");
  if (style != "infinite" && style != "local")
    cameraError(fn, "the style must be 'infinite' or 'local', not '" + std::string(style) + "'");
  const Handle ax = axesOf(light);
  // axesOf answering kRoot is taken to mean that no axes holds the light, and so there is no
  // camera to place it by.
  if (ax == kRoot) cameraError(fn, "the light is in no axes");
  const BoxCamera cam(ax);
  const Point3 back = cam.position - cam.target;
  const Point3 forward = unit(cam.target - cam.position);
  const Point3 right = unit(cross(forward, cam.up));
  const Point3 upOrtho = cross(right, forward);
  const double r = norm(back);
  // The three directions are perpendicular unit vectors, so the result has length r and the light
  // stands as far from the target as the camera. Azimuth and elevation 0 leave just the first
  // term, the camera's own place; azimuth 90 with elevation 0 puts the light r to the right of the
  // target.
  const Point3 dir =
      (unit(back) * (std::cos(az * kDeg) * std::cos(el * kDeg)) +
       right * (std::sin(az * kDeg) * std::cos(el * kDeg)) + upOrtho * std::sin(el * kDeg)) *
      r;
  const Point3 target = cam.view.fromBoxUnits(cam.target);
  const Point3 place = cam.view.fromBoxUnits(cam.target + dir);
  // A local light gets the point itself in data units, an infinite one the direction from the
  // target to it. Both ends are converted before subtracting, so the direction is in data units
  // too.
  const Point3 position = style == "local" ? place : place - target;
  set(light, {{"Style", std::string(style)},
              {"Position", val::Value::row({position[0], position[1], position[2]})}});
}

}  // namespace calvian::hg
