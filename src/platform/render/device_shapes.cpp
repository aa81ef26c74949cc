#include "platform/render/device_shapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>

#include "platform/render/drawn_item.h"
#include "platform/render/polyline_clip.h"
#include "platform/render/thin_line_raster.h"

namespace calvian::render {

QRectF pointBounds(const QPointF* pts, int count) {
  double l = HUGE_VAL, r = -HUGE_VAL, t = HUGE_VAL, b = -HUGE_VAL;
  for (int i = 0; i < count; ++i) {
    const double x = pts[i].x(), y = pts[i].y();
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    l = std::min(l, x);
    r = std::max(r, x);
    t = std::min(t, y);
    b = std::max(b, y);
  }
  if (!(l <= r)) return {};
  return QRectF(QPointF(l, t), QPointF(r, b));
}

namespace {

// Where far-reaching geometry is cut: well outside the axes whatever part is painted.
QRectF guardOf(const PaintContext& ctx) {
  return ctx.frame.plotRect().adjusted(-kGuardMargin, -kGuardMargin, kGuardMargin, kGuardMargin);
}

}  // namespace

void strokeWithPen(QPainter& painter, const QPolygonF& line, bool closed, const QPen& pen) {
  if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen) {
    // Drawn as a polyline or polygon, never as a path: the painter strokes a path otherwise
    // where the part painted ends.
    painter.setPen(pen);
    if (closed) {
      painter.setBrush(Qt::NoBrush);
      painter.drawPolygon(line);
    } else {
      painter.drawPolyline(line);
    }
    return;
  }
  // A one-pixel (cosmetic) pen is outlined one pixel wide; its pattern is in pixels already.
  QPen wide = pen;
  if (wide.widthF() <= 0) wide.setWidthF(1.0);
  QPainterPath path;
  path.addPolygon(line);
  if (closed) path.closeSubpath();
  painter.fillPath(QPainterPathStroker(wide).createStroke(path), pen.color());
}

void strokePolyline(PaintContext& ctx, const QPointF* pts, int count, const LineStroke& stroke) {
  if (!stroke.visible || count < 2) return;
  if (ctx.raster && stroke.isThin()) {
    ctx.raster->setClip(ctx.clip);
    ctx.raster->drawPolyline(pts, count, stroke.color.rgb(), stroke.dashes);
    return;
  }
  QPen pen = stroke.pen();
  if (!needsGuard(pointBounds(pts, count), ctx.frame.plotRect())) {
    strokeWithPen(ctx.painter, QPolygonF(pts, pts + count), false, pen);
    return;
  }
  // Each piece's pattern starts where it would have.
  const double unit = pen.widthF() > 0 ? pen.widthF() : 1.0;
  clipPolyline(pts, count, guardOf(ctx), [&](const QPointF* piece, int n, double start) {
    if (!stroke.dashes.empty()) pen.setDashOffset(start / unit);
    strokeWithPen(ctx.painter, QPolygonF(piece, piece + n), false, pen);
  });
}

void fillRings(PaintContext& ctx, const std::vector<QPointF>& pts, const std::vector<Ring>& rings,
               const QColor& color) {
  if (!color.isValid() || rings.empty()) return;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const Ring& r : rings) {
    if (r.count < 3) continue;
    const QPointF* p = pts.data() + r.begin;
    if (needsGuard(pointBounds(p, r.count), ctx.frame.plotRect())) {
      path.addPolygon(clipPolygon(p, r.count, guardOf(ctx)));
    } else {
      path.addPolygon(QPolygonF(p, p + r.count));
    }
    path.closeSubpath();
  }
  ctx.painter.fillPath(path, color);
}

}  // namespace calvian::render
