#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"

// Internal to the camera operations: small vector helpers and the camera of an axes in box
// units, read as drawn and written back with the checks every operation shares.
namespace calvian::hg::detail {

inline Point3 operator+(const Point3& a, const Point3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Point3 operator-(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Point3 operator*(const Point3& a, double k) {
  return {a[0] * k, a[1] * k, a[2] * k};
}
inline double dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Point3& a) {
  return std::sqrt(dot(a, a));
}
inline Point3 unit(const Point3& a) {
  const double n = norm(a);
  return n > 0 ? a * (1.0 / n) : a;
}
inline bool finite(const Point3& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}
// v turned by `degrees` about the unit axis k (right-handed), by Rodrigues' formula.
Point3 rotate(const Point3& v, const Point3& k, double degrees);
// True when a and b are parallel (or one of them is zero), to within about a millionth of a
// radian.
bool parallel(const Point3& a, const Point3& b);

// The camera of an axes in box units, as drawn.
struct BoxCamera {
  explicit BoxCamera(Handle ax);
  Handle axes;
  AxesView view;
  Point3 position, target, up;  // up: unit length, box units
  double viewAngle;
};

// Sets the properties named by the flags from the box camera, after checking that the result is
// defined: finite, the camera away from its target and the up vector off the line of sight.
// A failing check throws an error starting with `function` and sets nothing.
enum CameraPart { kPosition = 1, kTarget = 2, kUp = 4 };
void checkCamera(const BoxCamera& cam, std::string_view function);
void storeCamera(const BoxCamera& cam, int parts, std::string_view function);

// Error helpers naming the function.
[[noreturn]] void cameraError(std::string_view function, const std::string& why);
double finiteArg(std::string_view function, double v, const char* what);
Point3 finiteArg(std::string_view function, const Point3& v, const char* what);
// A handle that must be an axes.
void requireAxes(std::string_view function, Handle ax);

}  // namespace calvian::hg::detail
