#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <array>
#include <memory>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"
#include "platform/render/depth_raster.h"

namespace calvian::render {

// Where the data of one axes lands on the device in one frame: the model's AxesView (so that
// painting and hit testing agree) followed by the flip from figure pixels (bottom-left origin)
// to device pixels (top-left origin): figure point (x, y) is device point (x, H - y). In a flat
// view (View [0 90], orthographic) the mapping is an affine map of (x, y), evaluated without the
// camera; other views project every point through the camera.
// The mapping of a 3-D view as one affine map of data into camera coordinates and depth,
// followed in perspective by the division by depth: cheap enough for every vertex of a terrain.
struct Projector {
  double m[3][3] = {}, o[3] = {};  // camera x, camera y (device pixels), depth
  double centreX = 0, centreY = 0, distance = 1;
  bool perspective = false;
  double near = 0;  // in perspective, what lies nearer than this is clipped

  DepthRaster::Point point(double x, double y, double z) const {
    const double ex = m[0][0] * x + m[0][1] * y + m[0][2] * z + o[0];
    const double ey = m[1][0] * x + m[1][1] * y + m[1][2] * z + o[1];
    const double depth = m[2][0] * x + m[2][1] * y + m[2][2] * z + o[2];
    const double k = perspective && depth > 0 ? distance / depth : 1.0;
    return {centreX + ex * k, centreY + ey * k, depth, static_cast<float>(ex),
            static_cast<float>(ey)};
  }
  DepthRaster::Perspective clipping() const { return {centreX, centreY, distance, near}; }
  // Cuts the segment a-b at the near plane of a perspective view: false when nothing of it lies
  // beyond; otherwise the part beyond, projected.
  bool clipNear(DepthRaster::Point& a, DepthRaster::Point& b) const;

  bool operator==(const Projector&) const = default;
};

class AxesFrame {
 public:
  AxesFrame(hg::Handle axes, double deviceHeight);

  hg::Handle axes() const { return axes_; }
  const hg::AxesView& view() const { return view_; }
  bool isFlat() const { return flat_; }

  QPointF map(double x, double y, double z = 0) const {
    if (flat_) return {m_[0] * x + m_[1] * y + m_[2], m_[3] * x + m_[4] * y + m_[5]};
    return mapProjected(x, y, z);
  }
  // Distance along the line of sight (larger is farther).
  double depth(double x, double y, double z) const { return view_.toPixel(x, y, z)[2]; }

  // The device rectangle bounding a data box (z ignored in a flat view).
  QRectF mapBox(double x0, double x1, double y0, double y1, double z0, double z1) const;

  QRectF plotRect() const { return plotRect_; }
  QRectF positionRect() const { return positionRect_; }
  // The pixels objects clipped to the axes may cover: those the plot box's edges touch and
  // everything between them.
  QRect plotClip() const { return plotClip_; }
  double deviceHeight() const { return height_; }
  double pixelsPerPoint() const { return pixelsPerPoint_; }

  // The 3-D mapping (not for flat views).
  const Projector& projector() const { return projector_; }

  // Two frames with equal keys map every data point alike, so geometry mapped with one can be
  // reused with the other.
  const std::vector<double>& key() const { return *key_; }
  // The same key, shared: what keeps it costs no copy of it.
  const std::shared_ptr<const std::vector<double>>& sharedKey() const { return key_; }

 private:
  hg::Handle axes_;
  hg::AxesView view_;
  double height_;
  bool flat_ = false;
  std::array<double, 6> m_{};
  QRectF plotRect_, positionRect_;
  QRect plotClip_;
  double pixelsPerPoint_ = 1;
  std::shared_ptr<const std::vector<double>> key_;
  Projector projector_;

  void setUpProjector();
  QPointF mapProjected(double x, double y, double z) const;
};

// The device rectangle of a figure-pixel rectangle, its edges kept within reach of the window.
QRectF deviceRect(const hg::PixelRect& r, double deviceHeight);
// The pixels a rectangle's edges touch and everything between them.
QRect touchedPixels(const QRectF& r);

}  // namespace calvian::render
