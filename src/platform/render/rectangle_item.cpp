/*
 * Draws a rectangle, with square or rounded corners, from properties read once in the constructor.
 * outline traces the shape in data coordinates and maps each point through the frame; paint uses
 * that one list of points for the fill, the edge and the selection handles. bounds also acts as
 * the test for whether there is anything to paint.
 */
#include "platform/render/rectangle_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/typed_access.h"
#include "platform/render/device_shapes.h"
#include "platform/render/selection_highlight.h"

namespace calvian::render {

namespace prop = hg::prop;

RectangleItem::RectangleItem(hg::Handle h) : DrawnItem(h) {
  const auto pos = hg::numbersOf(h, prop::Position);
  if (pos.size() == 4) x_ = pos[0], y_ = pos[1], w_ = pos[2], h_ = pos[3];
  const auto curv = hg::numbersOf(h, prop::Curvature);
  if (!curv.empty()) {
    curveX_ = std::clamp(curv[0], 0.0, 1.0);
    // A single curvature serves both directions. At 1 in both, the corner radii reach half the
    // sides and the shape becomes an ellipse.
    curveY_ = std::clamp(curv.size() > 1 ? curv[1] : curv[0], 0.0, 1.0);
  }
  face_ = qcolor(h, prop::FaceColor);
  edge_ = qcolor(h, prop::EdgeColor);
  style_ = hg::wordOf(h, prop::LineStyle);
  widthPoints_ = hg::numberOf(h, prop::LineWidth);
}

QRectF RectangleItem::bounds(const AxesFrame& frame) {
  // Written as a negated test so that a NaN size is refused too; the sum is finite only if all
  // four numbers are.
  if (!(w_ > 0 && h_ > 0) || !std::isfinite(x_ + y_ + w_ + h_)) return {};
  const double r = std::max(widthPoints_ * frame.pixelsPerPoint() / 2 + 2,
                            highlighted_ ? kHighlightReach + 1 : 0.0);
  return frame.mapBox(x_, x_ + w_, y_, y_ + h_, 0, 0).adjusted(-r, -r, r, r);
}

std::vector<QPointF> RectangleItem::outline(const AxesFrame& frame) const {
  // Curvature is a share of the half side: 0.4 on a width of 10 gives a radius of 2. If either
  // radius is 0, the corners are square.
  const double rx = curveX_ * w_ / 2, ry = curveY_ * h_ / 2;
  std::vector<QPointF> pts;
  if (rx <= 0 || ry <= 0) {
    for (auto [x, y] : {std::pair{x_, y_}, {x_ + w_, y_}, {x_ + w_, y_ + h_}, {x_, y_ + h_}})
      pts.push_back(frame.map(x, y, 0));
  } else {
    // Quarter ellipses at the corners, fine enough for their size on the device.
    const QRectF devCorner = frame.mapBox(x_, x_ + rx, y_, y_ + ry, 0, 0);
    const double devRadius = std::max(devCorner.width(), devCorner.height());
    // Steps grow with the square root of the device radius: 25 pixels give 10 steps per corner,
    // and from 1024 pixels on the limit of 64 holds.
    const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(devRadius) * 2)), 2, 64);
    // The centres follow the angle, starting at the corner of largest x and y. The straight sides
    // need no points of their own: they join the end of one arc to the start of the next.
    const double cx[4] = {x_ + w_ - rx, x_ + rx, x_ + rx, x_ + w_ - rx};
    const double cy[4] = {y_ + h_ - ry, y_ + h_ - ry, y_ + ry, y_ + ry};
    for (int q = 0; q < 4; ++q) {
      for (int i = 0; i <= steps; ++i) {
        const double a = (q + static_cast<double>(i) / steps) * std::numbers::pi / 2;
        pts.push_back(frame.map(cx[q] + rx * std::cos(a), cy[q] + ry * std::sin(a), 0));
      }
    }
  }
  // Repeats the first point so that the stroked polyline closes.
  pts.push_back(pts.front());
  return pts;
}

void RectangleItem::paint(PaintContext& ctx) {
  if (bounds(ctx.frame).isEmpty()) return;
  const std::vector<QPointF> pts = outline(ctx.frame);
  const int n = static_cast<int>(pts.size());
  // The fill goes first so that the inner half of the edge stroke is not covered by it.
  if (face_.isValid()) fillRings(ctx, pts, {Ring{0, n - 1}}, face_);
  if (edge_.isValid()) {
    const LineStroke s = lineStroke(style_, widthPoints_, ctx.frame.pixelsPerPoint(), edge_);
    strokePolyline(ctx, pts.data(), n, s);
  }
  // The handles take the box of the outline itself, not bounds(), which is widened by the stroke
  // and the handles' reach.
  if (highlighted_) paintBoxHandles(ctx, pointBounds(pts.data(), n));
}

}  // namespace calvian::render
