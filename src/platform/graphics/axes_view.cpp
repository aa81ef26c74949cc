#include "platform/graphics/axes_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/graphics/axes_limits.h"
#include "platform/graphics/model.h"
#include "platform/graphics/units.h"
#include "platform/graphics/view_follows_data.h"
#include "platform/value/error.h"

namespace calvian::hg {

using detail::storedOrDefault;
using detail::word;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

Point3 sub(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point3 add(const Point3& a, const Point3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point3 scale(const Point3& a, double k) {
  return {a[0] * k, a[1] * k, a[2] * k};
}
double dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point3& a) {
  return std::sqrt(dot(a, a));
}
Point3 unit(const Point3& a) {
  const double n = norm(a);
  return n > 0 ? scale(a, 1.0 / n) : a;
}
Point3 point3(const val::Value& v) {
  return {v.number(0), v.number(1), v.number(2)};
}

bool manual(const Object& o, PropId mode) {
  return word(o, mode) == "manual";
}

bool seenFromAbove(const Object& o) {
  const StoredValue view = storedOrDefault(o, prop::View);
  return view->number(0) == 0 && view->number(1) == 90 && !manual(o, prop::CameraPositionMode) &&
         !manual(o, prop::CameraUpVectorMode) && !manual(o, prop::CameraTargetMode);
}

// Whether the Z limits move anything on the screen: not in a flat view (seen from above,
// orthographic, no data aspect ratio set). With a data aspect ratio, heights far beyond the
// others reshape the box.
bool zLimitsPlace(const Object& o) {
  return !seenFromAbove(o) || word(o, prop::Projection) == "perspective" ||
         manual(o, prop::DataAspectRatioMode);
}

// The dimensions whose automatic limits place objects on the screen.
std::array<bool, 3> followingData(const Object& o) {
  std::array<bool, 3> out{};
  const PropId modes[3] = {prop::XLimMode, prop::YLimMode, prop::ZLimMode};
  for (int d = 0; d < 3; ++d)
    out[static_cast<std::size_t>(d)] = !manual(o, modes[d]) && (d < 2 || zLimitsPlace(o));
  return out;
}

}  // namespace

bool viewFollowsData(Handle axes) {
  const Object* o = world().find(axes);
  if (!o || o->type != Type::Axes) return false;
  const auto follows = followingData(*o);
  return follows[0] || follows[1] || follows[2];
}

bool childHoldsView(Handle axes, Handle child) {
  const Object* o = world().find(axes);
  if (!o || o->type != Type::Axes) return false;
  const auto follows = followingData(*o);
  for (int d = 0; d < 3; ++d)
    if (follows[static_cast<std::size_t>(d)] && detail::reachesAutomaticEnd(*o, child, d))
      return true;
  return false;
}

AxesView::AxesView(Handle axes) : axes_(axes) {
  const Object& o = world().require(axes);
  if (o.type != Type::Axes) throw Error("AxesView: not an axes handle");
  is2D_ = seenFromAbove(o);
  perspective_ = word(o, prop::Projection) == "perspective";
  const bool dataAspectSet = manual(o, prop::DataAspectRatioMode);
  zKnown_ = zLimitsPlace(o) || manual(o, prop::ZLimMode);
  const PropId dirs[3] = {prop::XDir, prop::YDir, prop::ZDir};
  lim_[2] = {-1, 1};
  for (int d = 0; d < 3; ++d) {
    if (d < 2 || zKnown_) lim_[d] = detail::axesLimits(o, d);
    reverse_[d] = word(o, dirs[d]) == "reverse";
  }
  // The data box in box units: by the data aspect ratio when it was set, else by the plot box
  // aspect ratio; the largest side is 1.
  if (dataAspectSet) {
    const Point3 dar = point3(*storedOrDefault(o, prop::DataAspectRatio));
    for (int d = 0; d < 3; ++d) box_[d] = (lim_[d][1] - lim_[d][0]) / dar[d];
  } else {
    box_ = point3(*storedOrDefault(o, prop::PlotBoxAspectRatio));
  }
  const double biggest = std::max({box_[0], box_[1], box_[2]});
  for (int d = 0; d < 3; ++d) box_[d] /= biggest;
  position_ = pixelPosition(axes);
  setUpCamera(o);
}

void AxesView::resolveZ() const {
  if (zKnown_) return;
  zKnown_ = true;
  if (const Object* o = world().find(axes_)) lim_[2] = detail::axesLimits(*o, 2);
}

Point3 AxesView::dataAspectRatio() const {
  resolveZ();
  Point3 perBox{};
  for (int d = 0; d < 3; ++d) perBox[d] = (lim_[d][1] - lim_[d][0]) / box_[d];
  const double smallest = std::min({perBox[0], perBox[1], perBox[2]});
  return scale(perBox, 1.0 / smallest);
}

Point3 AxesView::cameraPosition() const {
  if (cameraInData_) return posData_;
  resolveZ();
  return fromBox(pos_);
}

Point3 AxesView::cameraTarget() const {
  if (cameraInData_) return targetData_;
  resolveZ();
  return fromBox(target_);
}

namespace {

bool finite3(const Point3& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A manual camera vector, or nothing when it holds a non-finite value.
std::optional<Point3> manualPoint(const Object& o, PropId value, PropId mode) {
  if (!manual(o, mode)) return std::nullopt;
  const Point3 p = point3(*storedOrDefault(o, value));
  return finite3(p) ? std::optional<Point3>(p) : std::nullopt;
}

}  // namespace

// Up vectors keep their sign on a reversed axis: the box itself is flipped there.
Point3 AxesView::upToBox(const Point3& up) const {
  Point3 b = up;
  for (int d = 0; d < 3; ++d) b[d] *= box_[d] / (lim_[d][1] - lim_[d][0]);
  return b;
}

Point3 AxesView::upFromBox(const Point3& b) const {
  Point3 up = b;
  for (int d = 0; d < 3; ++d) up[d] *= (lim_[d][1] - lim_[d][0]) / box_[d];
  return up;
}

void AxesView::setUpCamera(const Object& o) {
  const StoredValue view = storedOrDefault(o, prop::View);
  const double az = view->number(0) * kDeg, el = view->number(1) * kDeg;
  // Automatic values pass through data units as a read would give them, so that setting a read
  // value back maps every point to the same bits.
  const Point3 autoTarget = fromBox(scale(box_, 0.5));
  const std::optional<Point3> target = manualPoint(o, prop::CameraTarget, prop::CameraTargetMode);
  targetData_ = target ? *target : autoTarget;
  target_ = target || !is2D_ ? toBox(targetData_) : scale(box_, 0.5);
  // Straight down in a 2-D view, exactly, so that z moves nothing on the screen there.
  const Point3 dir =
      is2D_ ? Point3{0, 0, 1}
            : Point3{std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el), std::sin(el)};
  const std::optional<Point3> pos = manualPoint(o, prop::CameraPosition, prop::CameraPositionMode);
  posData_ = pos ? *pos : Point3{};
  pos_ = toBox(posData_);
  // A camera at its target looks nowhere: it then looks from the automatic direction.
  if (!pos || !(norm(sub(target_, pos_)) > 1e-12 * norm(box_))) {
    const Point3 autoPos = add(target_, scale(dir, 5.0 * norm(box_)));
    posData_ = fromBox(autoPos);
    // A 2-D view keeps looking exactly straight down.
    pos_ = is2D_ ? autoPos : toBox(posData_);
  }
  cameraInData_ = zKnown_;
  forward_ = unit(sub(target_, pos_));
  distance_ = norm(sub(target_, pos_));

  const std::optional<Point3> up = manualPoint(o, prop::CameraUpVector, prop::CameraUpVectorMode);
  up_ = up ? *up : (std::fabs(std::cos(el)) < 1e-12 ? Point3{0, 1, 0} : Point3{0, 0, 1});
  // The up vector is a direction in data units; in box units each component scales.
  right_ = cross(forward_, upToBox(up_));
  if (!(norm(right_) > 1e-9)) right_ = cross(forward_, Point3{0, 1, 0});
  if (!(norm(right_) > 1e-9)) right_ = cross(forward_, Point3{1, 0, 0});
  right_ = unit(right_);
  upOrtho_ = cross(right_, forward_);
  fitToPosition(o);
}

void AxesView::fitToPosition(const Object& o) {
  // Half extents of the projected box around the target.
  double hx = 0, hy = 0;
  for (int i = 0; i < 8; ++i) {
    const Point3 c{(i & 1) ? box_[0] : 0, (i & 2) ? box_[1] : 0, (i & 4) ? box_[2] : 0};
    const auto s = project(c);
    hx = std::max(hx, std::fabs(s[0]));
    hy = std::max(hy, std::fabs(s[1]));
  }
  hx = std::max(hx, 1e-12);
  hy = std::max(hy, 1e-12);
  const double w = std::max(position_.w, 1e-9), h = std::max(position_.h, 1e-9);
  const bool autoAngle = !manual(o, prop::CameraViewAngleMode);
  const bool frozen =
      manual(o, prop::DataAspectRatioMode) && manual(o, prop::PlotBoxAspectRatioMode);
  warpToFill_ = autoAngle && !manual(o, prop::DataAspectRatioMode) &&
                !manual(o, prop::PlotBoxAspectRatioMode);
  const double stored = storedOrDefault(o, prop::CameraViewAngle)->number(0);
  if (!autoAngle && stored > 0 && stored < 180) {
    viewAngle_ = stored;
  } else if (frozen) {
    // The sphere around the box: the same size on the screen from every direction.
    const double radius = 0.5 * norm(box_);
    viewAngle_ = 2.0 * std::asin(std::min(1.0, radius / distance_)) / kDeg;
    if (!(viewAngle_ < 179)) viewAngle_ = 179;
  } else {
    const double fit = std::min(w / (2 * hx), h / (2 * hy));
    viewAngle_ = 2.0 * std::atan(std::min(w, h) / (2.0 * distance_ * fit)) / kDeg;
  }
  if (warpToFill_) {
    // All shape modes automatic: the box stretches to fill the position box.
    scaleX_ = w / (2 * hx);
    scaleY_ = h / (2 * hy);
  } else {
    scaleX_ = scaleY_ = std::min(w, h) / (2.0 * distance_ * std::tan(viewAngle_ * kDeg / 2.0));
  }
  centreX_ = position_.x + position_.w / 2;
  centreY_ = position_.y + position_.h / 2;
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  for (int i = 0; i < 8; ++i) {
    const Point3 c{(i & 1) ? box_[0] : 0, (i & 2) ? box_[1] : 0, (i & 4) ? box_[2] : 0};
    const auto s = project(c);
    x0 = std::min(x0, centreX_ + s[0] * scaleX_);
    x1 = std::max(x1, centreX_ + s[0] * scaleX_);
    y0 = std::min(y0, centreY_ + s[1] * scaleY_);
    y1 = std::max(y1, centreY_ + s[1] * scaleY_);
  }
  plotBox_ = {x0, y0, x1 - x0, y1 - y0};
}

std::array<double, 2> AxesView::viewAngles() const {
  resolveZ();
  const Point3 v = sub(pos_, target_);
  const double n = norm(v);
  if (!(n > 0)) return {0, 90};
  const double el = std::asin(std::clamp(v[2] / n, -1.0, 1.0)) / kDeg;
  const double az = std::hypot(v[0], v[1]) > 1e-12 * n ? std::atan2(v[0], -v[1]) / kDeg : 0.0;
  return {az, el};
}

AxesView::Projection AxesView::projection() const {
  resolveZ();
  Projection p{};
  for (int d = 0; d < 3; ++d) {
    const double span = lim_[d][1] - lim_[d][0];
    p.boxScale[d] = (reverse_[d] ? -box_[d] : box_[d]) / span;
    p.boxOffset[d] = reverse_[d] ? lim_[d][1] / span * box_[d] : -lim_[d][0] / span * box_[d];
  }
  p.eye = pos_;
  p.target = target_;
  p.right = right_;
  p.up = upOrtho_;
  p.forward = forward_;
  p.distance = distance_;
  p.scaleX = scaleX_;
  p.scaleY = scaleY_;
  p.centreX = centreX_;
  p.centreY = centreY_;
  p.perspective = perspective_;
  return p;
}

Point3 AxesView::toBox(const Point3& p) const {
  Point3 b{};
  for (int d = 0; d < 3; ++d) {
    const double span = lim_[d][1] - lim_[d][0];
    const double t = reverse_[d] ? (lim_[d][1] - p[d]) / span : (p[d] - lim_[d][0]) / span;
    b[d] = t * box_[d];
  }
  return b;
}

Point3 AxesView::fromBox(const Point3& b) const {
  Point3 p{};
  for (int d = 0; d < 3; ++d) {
    const double t = b[d] / box_[d], span = lim_[d][1] - lim_[d][0];
    p[d] = reverse_[d] ? lim_[d][1] - t * span : lim_[d][0] + t * span;
  }
  return p;
}

std::array<double, 3> AxesView::project(const Point3& b) const {
  const Point3 rel = sub(b, target_);
  double sx = dot(rel, right_), sy = dot(rel, upOrtho_);
  const double depth = dot(sub(b, pos_), forward_);
  if (perspective_ && depth > 1e-12) {
    sx *= distance_ / depth;
    sy *= distance_ / depth;
  }
  return {sx, sy, depth};
}

Point3 AxesView::toPixel(double x, double y, double z) const {
  resolveZ();
  const auto s = project(toBox({x, y, z}));
  return {centreX_ + s[0] * scaleX_, centreY_ + s[1] * scaleY_, s[2]};
}

std::array<double, 2> AxesView::toPixelXY(double x, double y, double z) const {
  // Only a flat view leaves its Z limits unread, and there they do not move the point.
  const auto s = project(toBox({x, y, z}));
  return {centreX_ + s[0] * scaleX_, centreY_ + s[1] * scaleY_};
}

std::array<double, 2> AxesView::axisScales() const {
  if (perspective_ || right_[1] != 0 || right_[2] != 0 || upOrtho_[0] != 0 || upOrtho_[2] != 0)
    return {0, 0};
  const double kx = right_[0] * scaleX_ * box_[0] / (lim_[0][1] - lim_[0][0]);
  const double ky = upOrtho_[1] * scaleY_ * box_[1] / (lim_[1][1] - lim_[1][0]);
  if (!std::isfinite(kx) || !std::isfinite(ky)) return {0, 0};
  return {std::fabs(kx), std::fabs(ky)};
}

std::array<double, 2> AxesView::toData(double px, double py) const {
  const double sx = (px - centreX_) / scaleX_, sy = (py - centreY_) / scaleY_;
  const Point3 b = add(target_, add(scale(right_, sx), scale(upOrtho_, sy)));
  const Point3 d = fromBox(b);
  return {d[0], d[1]};
}

std::array<Point3, 2> AxesView::lineOfSight(double px, double py) const {
  resolveZ();
  const double sx = (px - centreX_) / scaleX_, sy = (py - centreY_) / scaleY_;
  const Point3 onTarget = add(target_, add(scale(right_, sx), scale(upOrtho_, sy)));
  const Point3 origin = perspective_ ? pos_ : onTarget;
  const Point3 dir = perspective_ ? unit(sub(onTarget, pos_)) : forward_;
  // The ray between the nearest and farthest depth of the box corners.
  double dmin = HUGE_VAL, dmax = -HUGE_VAL;
  for (int i = 0; i < 8; ++i) {
    const Point3 c{(i & 1) ? box_[0] : 0, (i & 2) ? box_[1] : 0, (i & 4) ? box_[2] : 0};
    const double depth = dot(sub(c, origin), forward_);
    dmin = std::min(dmin, depth);
    dmax = std::max(dmax, depth);
  }
  const double along = dot(dir, forward_);
  const Point3 front = add(origin, scale(dir, dmin / along));
  const Point3 back = add(origin, scale(dir, dmax / along));
  return {fromBox(front), fromBox(back)};
}

}  // namespace calvian::hg
