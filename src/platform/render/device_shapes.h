#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <vector>

#include "platform/render/line_stroke.h"

class QPainter;
class QPolygonF;
class QPen;

namespace calvian::render {

struct PaintContext;

// Strokes a polyline in device coordinates: thin lines go straight into the pixels of raster
// targets, the rest through QPainter. Geometry reaching far outside the axes is cut first, at a
// place that does not depend on the area being painted, so a partial repaint covers the same
// pixels as a full one.
void strokePolyline(PaintContext& ctx, const QPointF* points, int count, const LineStroke& stroke);

// Strokes a polyline (or, closed, a polygon) in the painter's coordinates with a pen as it is
// stroked in every part of the window. A wide dashed pen is outlined here and the outline
// filled: the painter's own dasher keeps state from one stroke to the next and can dash a part
// otherwise than a whole drawing. Every line QPainter strokes in a drawn object comes here.
void strokeWithPen(QPainter& painter, const QPolygonF& line, bool closed, const QPen& pen);

// Fills the rings (closed polygons, given as runs of points) with the even-odd rule, so that
// rings inside rings are holes.
struct Ring {
  int begin = 0, count = 0;
};
void fillRings(PaintContext& ctx, const std::vector<QPointF>& points,
               const std::vector<Ring>& rings, const QColor& color);

// The bounding rectangle of device points (non-finite ones skipped).
QRectF pointBounds(const QPointF* points, int count);

}  // namespace calvian::render
