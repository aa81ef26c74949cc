// The camera properties read, set and made automatic; view and axis; the shared checks of the
// camera operations.
#include <algorithm>
#include <limits>
#include <numbers>
#include <string>

#include "platform/graphics/camera.h"
#include "platform/graphics/camera_state.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::hg {

using namespace detail;
using val::Value;

namespace detail {

// Rodrigues' formula for a right-handed turn: x turned by 90 degrees about z gives y. The axis k
// must have unit length, otherwise the result is scaled as well as turned.
Point3 rotate(const Point3& v, const Point3& k, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

// True for the same and for opposite directions, within a sine of 1e-6. A zero or NaN length also
// counts as parallel, so callers treat an undefined direction as a degenerate one.
bool parallel(const Point3& a, const Point3& b) {
  const double na = norm(a), nb = norm(b);
  if (!(na > 0) || !(nb > 0)) return true;
  return norm(cross(a, b)) <= 1e-6 * na * nb;
}

// Throws on every call, and callers rely on that: code after a failed check assumes the check
// held.
void cameraError(std::string_view function, const std::string& why) {
  throw Error(std::string(function) + ": " + why);
}

// Returns the value so that the check can stand inside an expression.
double finiteArg(std::string_view function, double v, const char* what) {
  if (!std::isfinite(v)) cameraError(function, std::string("the ") + what + " must be finite");
  return v;
}

Point3 finiteArg(std::string_view function, const Point3& v, const char* what) {
  if (!finite(v)) cameraError(function, std::string("the ") + what + " must be finite");
  return v;
}

void requireAxes(std::string_view function, Handle ax) {
  // The handle is tested first, so typeOf is asked just about one that exists.
  if (!ishandle(ax) || typeOf(ax) != Type::Axes)
    cameraError(function, "the first argument must be the handle of an axes");
}

namespace {

Point3 point3(const Value& v) {
  return {v.number(0), v.number(1), v.number(2)};
}

Value row(const Point3& p) {
  return Value::row({p[0], p[1], p[2]});
}

}  // namespace

// Takes the camera from the view, in box units, where lengths and angles are as drawn. Position
// and target must be filled in first, since the line of sight they give decides whether the up
// vector is usable.
BoxCamera::BoxCamera(Handle ax) : axes(ax), view(ax) {
  position = view.toBoxUnits(view.cameraPosition());
  target = view.toBoxUnits(view.cameraTarget());
  const Point3 forward = unit(target - position);
  up = unit(view.upToBox(view.cameraUpVector()));
  // A stored up vector along the line of sight is drawn with the screen's own up.
  if (parallel(up, forward)) up = view.screenUp();
  viewAngle = view.cameraViewAngle();
}

void checkCamera(const BoxCamera& cam, std::string_view function) {
  // The values are tested after conversion back to data units, because those are what gets stored
  // and a number finite in box units may not stay so.
  if (!finite(cam.view.fromBoxUnits(cam.position)) || !finite(cam.view.fromBoxUnits(cam.target)) ||
      !finite(cam.view.upFromBox(cam.up)))
    cameraError(function, "the camera would hold a value that is not finite");
  const Point3 sight = cam.target - cam.position;
  // The smallest allowed distance scales with the plot box, so the test does not depend on the
  // size of the ratios. The negated comparison also refuses NaN.
  if (!(norm(sight) > 1e-9 * norm(cam.view.plotBoxAspectRatio())))
    cameraError(function, "the camera would be at its target");
  if (parallel(cam.up, sight))
    cameraError(function, "the up vector would lie along the line of sight");
}

void storeCamera(const BoxCamera& cam, int parts, std::string_view function) {
  // The check comes before the set, so a refused camera leaves the properties as they were.
  checkCamera(cam, function);
  const Point3 position = cam.view.fromBoxUnits(cam.position);
  const Point3 target = cam.view.fromBoxUnits(cam.target);
  const Point3 up = cam.view.upFromBox(cam.up);
  PropList props;
  // The parts are bit flags: kPosition | kUp writes two properties and leaves the target alone.
  // They are gathered into one list and handed over in a single set call.
  if (parts & kPosition) props.push_back({"CameraPosition", row(position)});
  if (parts & kTarget) props.push_back({"CameraTarget", row(target)});
  if (parts & kUp) props.push_back({"CameraUpVector", row(up)});
  set(cam.axes, props);
}

}  // namespace detail

namespace {

void requireAuto(std::string_view function, std::string_view word) {
  // The word must match exactly; "Auto" is refused.
  if (word != "auto")
    cameraError(function, "the only word accepted is 'auto', not '" + std::string(word) + "'");
}

// Sets one camera vector after checking it leaves a defined camera.
void setCameraVector(std::string_view function, Handle ax, const Point3& value, CameraPart part) {
  requireAxes(function, ax);
  finiteArg(function, value, "vector");
  // The other two vectors come from the camera as drawn, and the new one is judged together with
  // them.
  BoxCamera cam(ax);
  if (part == kUp) {
    // This must come before unit below, as a zero vector has no direction.
    if (!(norm(value) > 0)) cameraError(function, "the up vector is a zero vector");
    cam.up = unit(cam.view.upToBox(value));
  } else {
    (part == kPosition ? cam.position : cam.target) = cam.view.toBoxUnits(value);
  }
  // Each call must leave a valid camera by itself, so the order of several calls matters. With the
  // up vector along z, a position straight above the target is refused until the up vector has
  // been changed.
  checkCamera(cam, function);
  // The stored value is the one given, not its round trip through box units.
  const char* name = part == kPosition ? "CameraPosition"
                     : part == kTarget ? "CameraTarget"
                                       : "CameraUpVector";
  set(ax, name, row(value));
}

}  // namespace

Point3 vectorArgument(std::string_view function, const Value& v) {
  // The number of elements counts, not the shape, so a row and a column of three are both
  // accepted. A non-numeric value fails with the same message, whatever its size.
  if (!v.isNumeric() || v.numel() != 3)
    cameraError(function, "the vector must have 3 elements, not " + std::to_string(v.numel()));
  return finiteArg(function, Point3{v.number(0), v.number(1), v.number(2)}, "vector");
}

double camva(Handle ax) {
  requireAxes("camva", ax);
  return get(ax, prop::CameraViewAngle).number(0);
}

void camva(Handle ax, double degrees) {
  requireAxes("camva", ax);
  // Both ends are excluded, and NaN fails the test as well.
  if (!(std::isfinite(degrees) && degrees > 0 && degrees < 180))
    cameraError("camva", "the view angle must lie between 0 and 180 degrees");
  set(ax, prop::CameraViewAngle, Value(degrees));
}

// Writes the mode and not the angle, so the number in force is left to the automatic rule.
void camva(Handle ax, std::string_view automatic) {
  requireAxes("camva", ax);
  requireAuto("camva", automatic);
  set(ax, prop::CameraViewAngleMode, Value("auto"));
}

Point3 campos(Handle ax) {
  requireAxes("campos", ax);
  return point3(get(ax, prop::CameraPosition));
}

// Checked against the current target and up vector; moving the camera onto the present target is
// refused even if the target is to be moved next.
void campos(Handle ax, const Point3& position) {
  setCameraVector("campos", ax, position, kPosition);
}

void campos(Handle ax, std::string_view automatic) {
  requireAxes("campos", ax);
  requireAuto("campos", automatic);
  set(ax, prop::CameraPositionMode, Value("auto"));
}

Point3 camtarget(Handle ax) {
  requireAxes("camtarget", ax);
  return point3(get(ax, prop::CameraTarget));
}

void camtarget(Handle ax, const Point3& target) {
  setCameraVector("camtarget", ax, target, kTarget);
}

void camtarget(Handle ax, std::string_view automatic) {
  requireAxes("camtarget", ax);
  requireAuto("camtarget", automatic);
  set(ax, prop::CameraTargetMode, Value("auto"));
}

Point3 camup(Handle ax) {
  requireAxes("camup", ax);
  return point3(get(ax, prop::CameraUpVector));
}

void camup(Handle ax, const Point3& up) {
  setCameraVector("camup", ax, up, kUp);
}

void camup(Handle ax, std::string_view automatic) {
  requireAxes("camup", ax);
  requireAuto("camup", automatic);
  set(ax, prop::CameraUpVectorMode, Value("auto"));
}

std::string camproj(Handle ax) {
  requireAxes("camproj", ax);
  return get(ax, prop::Projection).str();
}

void camproj(Handle ax, std::string_view projection) {
  requireAxes("camproj", ax);
  if (projection != "orthographic" && projection != "perspective")
    cameraError("camproj", "the projection must be 'orthographic' or 'perspective', not '" +
                               std::string(projection) + "'");
  set(ax, prop::Projection, Value(projection));
}

Point3 daspect(Handle ax) {
  requireAxes("daspect", ax);
  return point3(get(ax, prop::DataAspectRatio));
}

void daspect(Handle ax, const Point3& ratio) {
  requireAxes("daspect", ax);
  finiteArg("daspect", ratio, "ratio");
  // Zero is refused along with negative numbers. Infinite and NaN entries were already caught by
  // finiteArg, with a message of their own.
  if (!(ratio[0] > 0 && ratio[1] > 0 && ratio[2] > 0))
    cameraError("daspect", "the ratio must be positive");
  set(ax, prop::DataAspectRatio, row(ratio));
}

void daspect(Handle ax, std::string_view automatic) {
  requireAxes("daspect", ax);
  requireAuto("daspect", automatic);
  set(ax, prop::DataAspectRatioMode, Value("auto"));
}

void view(Handle ax, int dimensions) {
  if (dimensions == 3) {
    // A braced pair cannot become an int, so this picks the overload taking azimuth and elevation,
    // which also checks the handle.
    view(ax, {-37.5, 30});
  } else if (dimensions == 2) {
    view(ax, {0, 90});
  } else {
    cameraError("view", "the view must be 2, 3 or [azimuth elevation]");
  }
}

void view(Handle ax, const std::array<double, 2>& azEl) {
  requireAxes("view", ax);
  finiteArg("view", azEl[0], "azimuth");
  finiteArg("view", azEl[1], "elevation");
  // With an automatic position, setting View below is enough. A manual position is first rewritten
  // here for the new direction.
  if (get(ax, prop::CameraPositionMode).str() == "manual") {
    // A camera placed by hand keeps its distance from the target.
    const AxesView v(ax);
    const Point3 target = v.toBoxUnits(v.cameraTarget());
    // The distance is measured in box units, so it is kept as drawn even when the data units of
    // the three axes differ in size.
    const double distance = norm(v.toBoxUnits(v.cameraPosition()) - target);
    const double az = azEl[0] * std::numbers::pi / 180, el = azEl[1] * std::numbers::pi / 180;
    // Azimuth 0 and elevation 0 give (0, -1, 0), a camera on the negative y side; elevation 90
    // gives straight up. The default -37.5 and 30 give about (-0.53, -0.69, 0.5).
    const Point3 dir{std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el), std::sin(el)};
    set(ax, prop::CameraPosition, row(v.fromBoxUnits(target + dir * distance)));
  }
  set(ax, {{"View", Value::row({azEl[0], azEl[1]})}, {"CameraUpVectorMode", "auto"}});
}

std::array<double, 2> view(Handle ax) {
  requireAxes("view", ax);
  // The angles are computed by the view and not read from the View property, so that they follow a
  // camera moved by hand.
  return AxesView(ax).viewAngles();
}

namespace {

// The extent of the data of the visible drawn children along one dimension.
std::array<double, 2> dataExtent(Handle ax, int dim) {
  const PropId data[3] = {prop::XData, prop::YData, prop::ZData};
  // Starting from an inverted range lets the first finite number set both ends. With no usable
  // data the result stays {inf, -inf}, which the caller recognises because the low end is not
  // below the high one.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (Handle c : allChildren(ax)) {
    const Type t = typeOf(c);
    // Other kinds of children, such as lights, have no say in the limits, and neither do hidden
    // objects.
    if (t != Type::Line && t != Type::Patch && t != Type::Surface) continue;
    if (get(c, prop::Visible).str() != "on") continue;
    const Value v = get(c, data[dim]);
    if (!v.isNumeric()) continue;
    for (double x : v.numbers()) {
      // Infinite and NaN entries are passed over one by one, so a gap in a line does not spoil the
      // extent of the rest.
      if (!std::isfinite(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  return {lo, hi};
}

}  // namespace

void axis(Handle ax, std::string_view mode) {
  requireAxes("axis", ax);
  if (mode == "vis3d") {
    // Both ratios are read before either is written, so the pair that gets frozen is the one in
    // force together. Writing the same values back changes no number but turns the modes manual.
    const Value dar = get(ax, prop::DataAspectRatio);
    const Value pbar = get(ax, prop::PlotBoxAspectRatio);
    set(ax, {{"DataAspectRatio", dar}, {"PlotBoxAspectRatio", pbar}});
  } else if (mode == "normal") {
    set(ax, {{"DataAspectRatioMode", "auto"},
             {"PlotBoxAspectRatioMode", "auto"},
             {"CameraViewAngleMode", "auto"}});
  } else if (mode == "tight") {
    const char* names[3] = {"XLim", "YLim", "ZLim"};
    for (int d = 0; d < 3; ++d) {
      const auto e = dataExtent(ax, d);
      // The strict comparison skips a dimension without data and also one whose data share a
      // single value: all z equal to 0 gives {0, 0}, which would be limits of no width, so ZLim
      // stays as it is.
      if (e[0] < e[1]) set(ax, names[d], Value::row({e[0], e[1]}));
    }
  } else {
    cameraError("axis",
                "the mode must be 'vis3d', 'normal' or 'tight', not '" + std::string(mode) + "'");
  }
}

}  // namespace calvian::hg
