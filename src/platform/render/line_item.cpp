#include "platform/render/line_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/graphics/typed_access.h"
#include "platform/render/depth_raster.h"
#include "platform/render/device_shapes.h"
#include "platform/render/scene_lighting.h"
#include "platform/render/selection_highlight.h"
#include "platform/render/vertex_markers.h"

namespace calvian::render {

namespace prop = hg::prop;

LineItem::LineItem(hg::Handle h) : DrawnItem(h) {
  style_ = hg::wordOf(h, prop::LineStyle);
  widthPoints_ = hg::numberOf(h, prop::LineWidth);
  color_ = qcolor(h, prop::Color);
  marker_ = markerFromWord(hg::wordOf(h, prop::Marker));
  markerPoints_ = hg::numberOf(h, prop::MarkerSize);
  const auto& edge = hg::valueRef(h, prop::MarkerEdgeColor);
  markerEdge_ = edge.isText("auto") ? color_ : qcolor(h, prop::MarkerEdgeColor);
  faceAuto_ = hg::valueRef(h, prop::MarkerFaceColor).isText("auto");
  markerFace_ = qcolor(h, prop::MarkerFaceColor);

  const auto x = hg::xdataOf(h), y = hg::ydataOf(h), z = hg::zdataOf(h);
  if (x.size() != y.size()) return;
  vertexCount_ = static_cast<int>(x.size());
  const bool hasZ = z.size() == x.size();
  double b[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, 0, 0};
  if (hasZ) b[4] = HUGE_VAL, b[5] = -HUGE_VAL;
  int start = -1;
  for (int i = 0; i <= vertexCount_; ++i) {
    const bool finite = i < vertexCount_ && std::isfinite(x[i]) && std::isfinite(y[i]) &&
                        (!hasZ || std::isfinite(z[i]));
    if (finite) {
      if (start < 0) start = i;
      b[0] = std::min(b[0], x[i]), b[1] = std::max(b[1], x[i]);
      b[2] = std::min(b[2], y[i]), b[3] = std::max(b[3], y[i]);
      if (hasZ) b[4] = std::min(b[4], z[i]), b[5] = std::max(b[5], z[i]);
    } else if (start >= 0) {
      runs_.push_back({start, i - start});
      start = -1;
    }
  }
  hasData_ = !runs_.empty();
  std::copy(b, b + 6, box_);
  if (!hasData_) return;
  hasZ_ = hasZ;
  data_.reserve(x.size() * (hasZ ? 3 : 2));
  data_.insert(data_.end(), x.begin(), x.end());
  data_.insert(data_.end(), y.begin(), y.end());
  if (hasZ) data_.insert(data_.end(), z.begin(), z.end());
}

LineStroke LineItem::stroke(double ppp) const {
  return lineStroke(style_, widthPoints_, ppp, color_);
}

MarkerStyle LineItem::markerStyle(double ppp, const QColor& axesColor) const {
  MarkerStyle s;
  s.marker = marker_;
  s.sizePixels = markerPoints_ * ppp;
  s.edge = markerEdge_;
  s.face = faceAuto_ ? axesColor : markerFace_;
  s.edgeWidth = widthPoints_ * ppp;
  return s;
}

double LineItem::reach(double ppp) const {
  double r = widthPoints_ * ppp / 2 + 1;
  if (marker_ != Marker::None) r = std::max(r, markerPoints_ * ppp / 2 + widthPoints_ * ppp + 2);
  if (highlighted_) r = std::max(r, kHighlightReach + 1);
  return r;
}

QRectF LineItem::bounds(const AxesFrame& frame) {
  const bool drawsLine = style_ != "none" && color_.isValid();
  if (!hasData_ || (!drawsLine && marker_ == Marker::None && !highlighted_)) return {};
  const double r = reach(frame.pixelsPerPoint());
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

void LineItem::mapVertices(const AxesFrame& frame) {
  if (frame.key() == mappingKey_) return;
  const double* x = data_.data();
  const double* y = x + vertexCount_;
  const double* z = hasZ_ ? y + vertexCount_ : nullptr;
  points_.assign(static_cast<std::size_t>(vertexCount_), QPointF(NAN, NAN));
  depths_.clear();
  camera_.clear();
  const bool flat = frame.isFlat();
  if (!flat) {
    depths_.assign(static_cast<std::size_t>(vertexCount_), 0.0);
    camera_.assign(2 * static_cast<std::size_t>(vertexCount_), 0.0f);
  }
  for (const Run& r : runs_) {
    for (int i = r.begin; i < r.begin + r.count; ++i) {
      if (flat) {
        points_[i] = frame.map(x[i], y[i], z ? z[i] : 0.0);
        continue;
      }
      const DepthRaster::Point p = frame.projector().point(x[i], y[i], z ? z[i] : 0.0);
      points_[i] = QPointF(p.x, p.y);
      depths_[i] = p.depth;
      camera_[2 * i] = p.ex;
      camera_[2 * i + 1] = p.ey;
    }
  }
  mappingKey_ = frame.key();
}

void LineItem::paint(PaintContext& ctx) {
  if (!hasData_) return;
  mapVertices(ctx.frame);
  const LineStroke s = stroke(ctx.frame.pixelsPerPoint());
  if (s.visible) {
    for (const Run& r : runs_) strokePolyline(ctx, points_.data() + r.begin, r.count, s);
  }
  paintOverDepth(ctx);
}

bool LineItem::paintDepth(DepthPass& pass) {
  if (!hasData_) return true;
  mapVertices(pass.frame);
  const LineStroke s = stroke(pass.frame.pixelsPerPoint());
  if (!s.visible) return true;
  const Rgbf rgb{static_cast<float>(color_.red()), static_cast<float>(color_.green()),
                 static_cast<float>(color_.blue())};
  for (const Run& r : runs_) {
    double along = 0;
    for (int i = r.begin; i + 1 < r.begin + r.count; ++i)
      pass.raster.drawLine(
          {points_[i], depths_[i], rgb, camera_[2 * i], camera_[2 * i + 1]},
          {points_[i + 1], depths_[i + 1], rgb, camera_[2 * i + 2], camera_[2 * i + 3]},
          std::max(1.0, s.widthPixels), pass.lineBias, s.dashes, along);
  }
  return true;
}

void LineItem::paintOverDepth(PaintContext& ctx) {
  mapVertices(ctx.frame);
  const double ppp = ctx.frame.pixelsPerPoint();
  if (ctx.depth && marker_ != Marker::None) {
    // Markers hidden in the scene are left out.
    std::vector<QPointF> shown(points_);
    for (std::size_t i = 0; i < shown.size() && i < depths_.size(); ++i)
      if (ctx.hiddenInScene(shown[i].x(), shown[i].y(), depths_[i])) shown[i] = QPointF(NAN, NAN);
    paintMarkers(ctx, markerStyle(ppp, ctx.axesColor), shown.data(), vertexCount_, clipped_);
  } else {
    paintMarkers(ctx, markerStyle(ppp, ctx.axesColor), points_.data(), vertexCount_, clipped_);
  }
  if (highlighted_) paintVertexHandles(ctx, points_.data(), vertexCount_, color_, clipped_);
}

}  // namespace calvian::render
