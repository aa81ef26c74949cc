/*
 * Marks selected objects by handing small filled squares to paintMarkers, either on given points
 * or around a box.
 */
#include "platform/render/selection_highlight.h"

#include <QPainter>

#include "platform/render/drawn_item.h"
#include "platform/render/vertex_markers.h"

namespace calvian::render {

namespace {

MarkerStyle handleStyle(const QColor& color) {
  MarkerStyle s;
  s.marker = Marker::Square;
  // A reach of 4 gives a square of 6 pixels.
  s.sizePixels = 2 * kHighlightReach - 2;
  s.face = color;
  s.edge = color;
  s.edgeWidth = 1;
  return s;
}

}  // namespace

// An invalid colour falls back to black.
void paintVertexHandles(PaintContext& ctx, const QPointF* pts, int count, const QColor& color,
                        bool clipped) {
  paintMarkers(ctx, handleStyle(color.isValid() ? color : QColor(Qt::black)), pts, count, clipped);
}

void paintBoxHandles(PaintContext& ctx, const QRectF& box) {
  const MarkerStyle style = handleStyle(Qt::black);
  const double xs[3] = {box.left(), box.center().x(), box.right()};
  const double ys[3] = {box.top(), box.center().y(), box.bottom()};
  QPointF corners[8];
  int n = 0;
  // Skipping i = j = 1, the centre, leaves exactly the eight points that corners can hold.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1) corners[n++] = QPointF(xs[i], ys[j]);
  // Passed as not clipped, unlike vertex handles, where the caller chooses.
  paintMarkers(ctx, style, corners, n, false);
}

}  // namespace calvian::render
