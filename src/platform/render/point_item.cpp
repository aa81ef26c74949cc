/*
 * Draws a line object that has one vertex. The constructor reads the coordinates and the look
 * once; mapVertex turns the coordinates into a device point, with a depth in a projected view, and
 * keeps both until the frame's mapping key changes. The painting and depth passes call mapVertex
 * themselves, so none relies on another having run before it. paintOverDepth does the actual
 * drawing, for paint too.
 */
#include "platform/render/point_item.h"

#include <cmath>

#include "platform/graphics/typed_access.h"
#include "platform/render/selection_highlight.h"
#include "platform/render/vertex_markers.h"

namespace calvian::render {

bool isOneVertexLine(hg::Handle h) {
  return hg::xdataOf(h).size() == 1 && hg::ydataOf(h).size() == 1;
}

namespace {

// The look of h, shared with the point made before when they look alike.
std::shared_ptr<const LineLook> sharedLook(hg::Handle h) {
  // One look is remembered per thread, so no lock is needed. Only neighbours share: points with
  // looks A, A, B, A make three look objects, not two.
  thread_local std::shared_ptr<const LineLook> last;
  LineLook look = LineLook::of(h);
  if (!last || !(*last == look)) last = std::make_shared<const LineLook>(std::move(look));
  return last;
}

}  // namespace

PointItem::PointItem(hg::Handle h) : DrawnItem(h), look_(sharedLook(h)) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h), z = hg::zdataOf(h);
  hasZ_ = z.size() == 1;
  hasData_ = x.size() == 1 && y.size() == 1 && std::isfinite(x[0]) && std::isfinite(y[0]) &&
             (!hasZ_ || std::isfinite(z[0]));
  if (!hasData_) {
    hasZ_ = false;
    return;
  }
  x_ = x[0];
  y_ = y[0];
  z_ = hasZ_ ? z[0] : 0.0;
}

QRectF PointItem::bounds(const AxesFrame& frame) {
  if (!hasData_ || (!look_->drawsLine() && look_->marker == Marker::None && !highlighted_))
    return {};
  const double r = look_->reach(frame.pixelsPerPoint(), highlighted_);
  return frame.mapBox(x_, x_, y_, y_, z_, z_).adjusted(-r, -r, r, r);
}

void PointItem::mapVertex(const AxesFrame& frame) {
  // The pointer test is the cheap one and usually settles it; a key in another object but with
  // equal numbers also keeps the mapped point.
  if (mappingKey_ && (mappingKey_ == frame.sharedKey() || *mappingKey_ == frame.key())) return;
  // Starts from NaN so that a vertex without finite data leaves no point of an earlier mapping
  // behind.
  point_ = QPointF(NAN, NAN);
  projected_ = !frame.isFlat();
  depth_ = 0;
  if (hasData_) {
    if (frame.isFlat()) {
      point_ = frame.map(x_, y_, z_);
    } else {
      const DepthRaster::Point p = frame.projector().point(x_, y_, z_);
      point_ = QPointF(p.x, p.y);
      depth_ = p.depth;
    }
  }
  mappingKey_ = frame.sharedKey();
}

std::size_t PointItem::prepareForBands(const AxesFrame& frame) {
  mapVertex(frame);
  return 1;
}

void PointItem::paint(PaintContext& ctx) {
  if (!hasData_) return;
  mapVertex(ctx.frame);
  paintOverDepth(ctx);
}

bool PointItem::paintDepth(DepthPass& pass) {
  if (hasData_) mapVertex(pass.frame);
  return true;
}

void PointItem::paintOverDepth(PaintContext& ctx) {
  mapVertex(ctx.frame);
  const MarkerStyle style = look_->markerStyle(ctx.frame.pixelsPerPoint(), ctx.axesColor);
  // Works on a copy: hiding the marker must not touch point_, from which the selection handle is
  // still drawn below.
  QPointF shown = point_;
  // A marker hidden in the scene is left out.
  if (ctx.depth && look_->marker != Marker::None && projected_ &&
      ctx.hiddenInScene(shown.x(), shown.y(), depth_))
    shown = QPointF(NAN, NAN);
  paintMarkers(ctx, style, &shown, 1, clipped_);
  if (highlighted_) paintVertexHandles(ctx, &point_, 1, look_->color, clipped_);
}

}  // namespace calvian::render
