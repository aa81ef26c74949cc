#include "platform/graphics/axes_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/axes_limits.h"
#include "platform/graphics/model.h"
#include "platform/graphics/units.h"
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

}  // namespace

AxesView::AxesView(Handle axes) : axes_(axes) {
  const Object& o = world().require(axes);
  if (o.type != Type::Axes) throw Error("AxesView: not an axes handle");
  const val::Value& view = storedOrDefault(o, prop::View);
  is2D_ = view.number(0) == 0 && view.number(1) == 90 && !manual(o, prop::CameraPositionMode) &&
          !manual(o, prop::CameraUpVectorMode) && !manual(o, prop::CameraTargetMode);
  perspective_ = word(o, prop::Projection) == "perspective";
  const bool dataAspectSet = manual(o, prop::DataAspectRatioMode);
  zKnown_ = !is2D_ || perspective_ || dataAspectSet || manual(o, prop::ZLimMode);
  const PropId dirs[3] = {prop::XDir, prop::YDir, prop::ZDir};
  lim_[2] = {-1, 1};
  for (int d = 0; d < 3; ++d) {
    if (d < 2 || zKnown_) lim_[d] = detail::axesLimits(o, d);
    reverse_[d] = word(o, dirs[d]) == "reverse";
  }
  // The data box in box units: by the data aspect ratio when it was set, else by the plot box
  // aspect ratio; the largest side is 1.
  if (dataAspectSet) {
    const Point3 dar = point3(storedOrDefault(o, prop::DataAspectRatio));
    for (int d = 0; d < 3; ++d) box_[d] = (lim_[d][1] - lim_[d][0]) / dar[d];
  } else {
    box_ = point3(storedOrDefault(o, prop::PlotBoxAspectRatio));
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
  resolveZ();
  return fromBox(pos_);
}

Point3 AxesView::cameraTarget() const {
  resolveZ();
  return fromBox(target_);
}

void AxesView::setUpCamera(const Object& o) {
  const val::Value& view = storedOrDefault(o, prop::View);
  const double az = view.number(0) * kDeg, el = view.number(1) * kDeg;
  const bool autoPos = !manual(o, prop::CameraPositionMode);
  const bool autoUp = !manual(o, prop::CameraUpVectorMode);
  const bool autoTarget = !manual(o, prop::CameraTargetMode);

  target_ = autoTarget ? scale(box_, 0.5) : toBox(point3(storedOrDefault(o, prop::CameraTarget)));
  const double dist = 5.0 * norm(box_);
  // Straight down in a 2-D view, exactly, so that z moves nothing on the screen there.
  const Point3 dir =
      is2D_ ? Point3{0, 0, 1}
            : Point3{std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el), std::sin(el)};
  pos_ = autoPos ? add(target_, scale(dir, dist))
                 : toBox(point3(storedOrDefault(o, prop::CameraPosition)));
  if (autoUp) {
    up_ = std::fabs(std::cos(el)) < 1e-12 ? Point3{0, 1, 0} : Point3{0, 0, 1};
  } else {
    up_ = point3(storedOrDefault(o, prop::CameraUpVector));
  }
  // The up vector is a direction in data units; in box units each component scales. A
  // reversed axis flips the box itself, so the up vector keeps its sign.
  Point3 upBox = up_;
  for (int d = 0; d < 3; ++d) upBox[d] *= box_[d] / (lim_[d][1] - lim_[d][0]);
  forward_ = unit(sub(target_, pos_));
  right_ = cross(forward_, upBox);
  if (norm(right_) < 1e-12) right_ = cross(forward_, Point3{0, 1, 0});
  right_ = unit(right_);
  upOrtho_ = cross(right_, forward_);
  distance_ = norm(sub(target_, pos_));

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
  const double fit = std::min(w / (2 * hx), h / (2 * hy));
  const bool autoAngle = !manual(o, prop::CameraViewAngleMode);
  if (autoAngle) {
    viewAngle_ = 2.0 * std::atan(std::min(w, h) / (2.0 * distance_ * fit)) / kDeg;
  } else {
    viewAngle_ = storedOrDefault(o, prop::CameraViewAngle).number(0);
  }
  // All shape modes automatic: the box stretches to fill the position box.
  const bool stretch = autoAngle && !manual(o, prop::DataAspectRatioMode) &&
                       !manual(o, prop::PlotBoxAspectRatioMode);
  if (stretch) {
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
