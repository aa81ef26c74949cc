/*
 * Works out how the data of an axes lands in device pixels. The constructor reads the plot box and
 * limits from the view, then prepares one of two routes: six affine coefficients for a flat view,
 * or the projector for any other. Either way it ends with a key of the numbers that fix the
 * mapping. Figure y grows upward and device y downward, so both routes flip y with the device
 * height, which must be set first.
 */
#include "platform/render/axes_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"

namespace calvian::render {

namespace {

// Device coordinates are kept this near the window, far beyond any image yet well inside what
// integers and the painter's fixed-point arithmetic hold; what is not a number goes to 0.
constexpr double kDeviceReach = 1 << 22;

double withinReach(double v) {
  return std::isnan(v) ? 0.0 : std::clamp(v, -kDeviceReach, kDeviceReach);
}

QRectF withinReach(const QRectF& r) {
  return QRectF(QPointF(withinReach(r.left()), withinReach(r.top())),
                QPointF(withinReach(r.right()), withinReach(r.bottom())));
}

}  // namespace

QRectF deviceRect(const hg::PixelRect& r, double deviceHeight) {
  // The upper edge in figure pixels, y + h, becomes the device top: with height 400, y 50 and h
  // 100 give top 250.
  return withinReach(QRectF(r.x, deviceHeight - (r.y + r.h), r.w, r.h));
}

QRect touchedPixels(const QRectF& r) {
  // Floor sends -0.5 to pixel -1, where a plain cast would give 0. Limiting the value first keeps
  // it within an int.
  const auto pixel = [](double v) { return static_cast<int>(std::floor(withinReach(v))); };
  return QRect(QPoint(pixel(r.left()), pixel(r.top())),
               QPoint(pixel(r.right()), pixel(r.bottom())));
}

AxesFrame::AxesFrame(hg::Handle axes, double deviceHeight)
    : axes_(axes), view_(axes), height_(deviceHeight) {
  plotRect_ = deviceRect(view_.plotBox(), height_);
  positionRect_ = deviceRect(view_.positionBox(), height_);
  plotClip_ = touchedPixels(plotRect_);
  pixelsPerPoint_ = hg::pixelsPer(hg::Unit::Points);
  flat_ = view_.is2D() && hg::wordOf(axes, hg::prop::Projection) != "perspective";
  const auto& lx = view_.limits(0);
  const auto& ly = view_.limits(1);
  std::vector<double> key;
  if (flat_) {
    // The affine map through three mapped corners reproduces the camera's flat projection
    // (where z moves nothing, so the Z limits are not needed).
    auto flatPoint = [&](double x, double y) {
      const auto p = view_.toPixelXY(x, y);
      return QPointF(p[0], height_ - p[1]);
    };
    const QPointF p00 = flatPoint(lx[0], ly[0]);
    const QPointF p10 = flatPoint(lx[1], ly[0]);
    const QPointF p01 = flatPoint(lx[0], ly[1]);
    const double sx = lx[1] - lx[0], sy = ly[1] - ly[0];
    // If x runs from 2 to 12, lands at 100 and 300, and y does not move it, m_[0] is 20 and m_[2]
    // is 100 - 20 * 2 = 60.
    m_[0] = (p10.x() - p00.x()) / sx;
    m_[1] = (p01.x() - p00.x()) / sy;
    m_[2] = p00.x() - m_[0] * lx[0] - m_[1] * ly[0];
    m_[3] = (p10.y() - p00.y()) / sx;
    m_[4] = (p01.y() - p00.y()) / sy;
    m_[5] = p00.y() - m_[3] * lx[0] - m_[4] * ly[0];
    key = {1, height_, m_[0], m_[1], m_[2], m_[3], m_[4], m_[5]};
  } else {
    // A projection is fixed by where the corners of the data box go.
    const auto& lz = view_.limits(2);
    setUpProjector();
    key = {0, height_};
    // The bits of i pick the corner: 5 takes the upper x, lower y and upper z limit.
    for (int i = 0; i < 8; ++i) {
      const auto p = view_.toPixel(lx[i & 1], ly[(i >> 1) & 1], lz[(i >> 2) & 1]);
      key.insert(key.end(), p.begin(), p.end());
    }
  }
  key.push_back(pixelsPerPoint_);
  key_ = std::make_shared<const std::vector<double>>(std::move(key));
}

bool Projector::clipNear(DepthRaster::Point& a, DepthRaster::Point& b) const {
  if (!perspective || (a.depth >= near && b.depth >= near)) return true;
  if (!(a.depth >= near) && !(b.depth >= near)) return false;
  DepthRaster::Point& cut = a.depth < near ? a : b;
  const DepthRaster::Point& keep = a.depth < near ? b : a;
  // With near 1, a cut end at depth 0 and a kept end at depth 4, t is 0.25. The cut is made in
  // camera coordinates, which are linear along the segment; projected positions are not, so they
  // are computed afterwards from the cut point.
  const double t = (near - cut.depth) / (keep.depth - cut.depth);
  const double ex = cut.ex + t * (keep.ex - cut.ex), ey = cut.ey + t * (keep.ey - cut.ey);
  const double k = distance / near;
  cut = {centreX + ex * k, centreY + ey * k, near, static_cast<float>(ex), static_cast<float>(ey)};
  return true;
}

void AxesFrame::setUpProjector() {
  const hg::AxesView::Projection p = view_.projection();
  Projector& j = projector_;
  const hg::Point3 axes[3] = {p.right, p.up, p.forward};
  // The minus sign turns camera up into device down. The first two rows measure from the target
  // and the third from the eye, so depth is the distance in front of the eye.
  const double scale[3] = {p.scaleX, -p.scaleY, 1};
  const hg::Point3 from[3] = {p.target, p.target, p.eye};
  for (int row = 0; row < 3; ++row) {
    j.o[row] = 0;
    for (int d = 0; d < 3; ++d) {
      j.m[row][d] = axes[row][d] * scale[row] * p.boxScale[d];
      j.o[row] += axes[row][d] * scale[row] * (p.boxOffset[d] - from[row][d]);
    }
  }
  j.centreX = p.centreX;
  j.centreY = height_ - p.centreY;
  j.distance = p.distance;
  j.perspective = p.perspective;
  // Without perspective nothing is divided by depth, so no depth counts as too near.
  j.near = p.perspective ? 0.01 * p.distance : -HUGE_VAL;
}

QPointF AxesFrame::mapProjected(double x, double y, double z) const {
  const auto p = view_.toPixel(x, y, z);
  return {p[0], height_ - p[1]};
}

QRectF AxesFrame::mapBox(double x0, double x1, double y0, double y1, double z0, double z1) const {
  double l = HUGE_VAL, r = -HUGE_VAL, t = HUGE_VAL, b = -HUGE_VAL;
  const int corners = flat_ ? 4 : 8;
  for (int i = 0; i < corners; ++i) {
    const QPointF p = map((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRectF(QPointF(l, t), QPointF(r, b));
}

}  // namespace calvian::render
