/*
 * Draws a line object as stroked runs of vertices with markers on top. LineLook reads the style;
 * the constructor copies the data and splits it at vertices that are not finite; mapVertices()
 * turns it into device points, kept until the frame's key changes. The painting methods call
 * mapVertices() themselves, so none relies on another having mapped the points. In a depth scene
 * paintDepth() rasters the segments and paintOverDepth() adds the markers that the scene does not
 * hide.
 */
#include "platform/render/line_item.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/color.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/color_mapping.h"
#include "platform/render/depth_raster.h"
#include "platform/render/device_shapes.h"
#include "platform/render/scene_lighting.h"
#include "platform/render/selection_highlight.h"
#include "platform/render/vertex_markers.h"

namespace calvian::render {

namespace prop = hg::prop;

LineLook LineLook::of(hg::Handle h) {
  // The array below holds plain pointers into what this vector keeps, so the vector must live
  // until the look is read, and it is reserved to keep its elements in place.
  std::vector<hg::StoredValue> stored;
  std::array<const val::Value*, std::size(kProps)> values;
  stored.reserve(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    stored.push_back(hg::valueRef(h, kProps[k]));
    values[k] = &*stored.back();
  }
  return of(values);
}

LineLook LineLook::of(std::span<const val::Value* const> values) {
  // Read as the typed accessors read each property: a word, a number (0 when empty), a colour.
  auto number = [](const val::Value& v) { return v.isEmpty() ? 0.0 : v.number(0); };
  auto color = [](const val::Value& v) {
    const auto rgb = hg::rgbOf(v);
    return rgb ? qcolor(*rgb) : QColor();
  };
  LineLook look;
  // Each index is a place in kProps, so a change to that list must be matched here.
  look.style = values[0]->str();
  look.widthPoints = number(*values[1]);
  look.color = color(*values[2]);
  look.marker = markerFromWord(values[3]->str());
  look.markerPoints = number(*values[4]);
  // An "auto" edge takes the line colour, which must therefore be read first; an "auto" face waits
  // for markerStyle(), which is given the axes colour.
  look.markerEdge = values[5]->isText("auto") ? look.color : color(*values[5]);
  look.faceAuto = values[6]->isText("auto");
  look.markerFace = color(*values[6]);
  return look;
}

LineStroke LineLook::stroke(double ppp) const {
  return lineStroke(style, widthPoints, ppp, color);
}

MarkerStyle LineLook::markerStyle(double ppp, const QColor& axesColor) const {
  MarkerStyle s;
  s.marker = marker;
  s.sizePixels = markerPoints * ppp;
  s.edge = markerEdge;
  s.face = faceAuto ? axesColor : markerFace;
  s.edgeWidth = widthPoints * ppp;
  return s;
}

double LineLook::reach(double ppp, bool highlighted) const {
  // At 2 pixels per point a width of 0.5 gives 1.5, and a marker of 6 points raises it to 6 + 1 +
  // 2 = 9.
  double r = widthPoints * ppp / 2 + 1;
  if (marker != Marker::None) r = std::max(r, markerPoints * ppp / 2 + widthPoints * ppp + 2);
  if (highlighted) r = std::max(r, kHighlightReach + 1);
  return r;
}

LineItem::LineItem(hg::Handle h) : DrawnItem(h), look_(LineLook::of(h)) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h), z = hg::zdataOf(h);
  if (x.size() != y.size()) return;
  vertexCount_ = static_cast<int>(x.size());
  // Z counts only when it has as many elements as X; otherwise the line lies at z 0.
  const bool hasZ = z.size() == x.size();
  double b[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, 0, 0};
  if (hasZ) b[4] = HUGE_VAL, b[5] = -HUGE_VAL;
  int start = -1;
  // The loop goes one step past the end to close a run that reaches the last vertex: 1 2 NaN 4
  // gives the runs {0, 2} and {3, 1}.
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

QRectF LineItem::bounds(const AxesFrame& frame) {
  if (!hasData_ || (!look_.drawsLine() && look_.marker == Marker::None && !highlighted_)) return {};
  const double r = look_.reach(frame.pixelsPerPoint(), highlighted_);
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

void LineItem::mapVertices(const AxesFrame& frame) {
  // The shared pointer is compared first because that is cheap; equal contents under another
  // pointer also keep the points.
  if (mappingKey_ && (mappingKey_ == frame.sharedKey() || *mappingKey_ == frame.key())) return;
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
  mappingKey_ = frame.sharedKey();
}

// Maps ahead of painting, so that later calls with the same frame find the points ready. The count
// returned grows with the vertices and is at least 1, even for an empty line.
std::size_t LineItem::prepareForBands(const AxesFrame& frame) {
  if (hasData_) mapVertices(frame);
  return static_cast<std::size_t>(vertexCount_) + 1;
}

void LineItem::paint(PaintContext& ctx) {
  if (!hasData_) return;
  mapVertices(ctx.frame);
  const LineStroke s = look_.stroke(ctx.frame.pixelsPerPoint());
  if (s.visible) {
    for (const Run& r : runs_) strokePolyline(ctx, points_.data() + r.begin, r.count, s);
  }
  paintOverDepth(ctx);
}

// Reads depths_ and camera_, which mapVertices() fills only when the frame is not flat, so the
// pass needs such a frame. A run of one vertex adds no segment.
bool LineItem::paintDepth(DepthPass& pass) {
  if (!hasData_) return true;
  mapVertices(pass.frame);
  const LineStroke s = look_.stroke(pass.frame.pixelsPerPoint());
  if (!s.visible) return true;
  const QColor& color = look_.color;
  const Rgbf rgb{static_cast<float>(color.red()), static_cast<float>(color.green()),
                 static_cast<float>(color.blue())};
  for (const Run& r : runs_) {
    // Starts again at zero for each run, so nothing carried along one stretch crosses a break into
    // the next.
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
  if (ctx.depth && look_.marker != Marker::None) {
    // Markers hidden in the scene are left out.
    std::vector<QPointF> shown(points_);
    // On a flat frame depths_ is empty and no marker is tested. Working on a copy leaves points_
    // whole for the next paint.
    for (std::size_t i = 0; i < shown.size() && i < depths_.size(); ++i)
      if (ctx.hiddenInScene(shown[i].x(), shown[i].y(), depths_[i])) shown[i] = QPointF(NAN, NAN);
    paintMarkers(ctx, look_.markerStyle(ppp, ctx.axesColor), shown.data(), vertexCount_, clipped_);
  } else {
    paintMarkers(ctx, look_.markerStyle(ppp, ctx.axesColor), points_.data(), vertexCount_,
                 clipped_);
  }
  // The handles use points_, so hidden vertices of a highlighted line are passed on too.
  if (highlighted_) paintVertexHandles(ctx, points_.data(), vertexCount_, look_.color, clipped_);
}

}  // namespace calvian::render
