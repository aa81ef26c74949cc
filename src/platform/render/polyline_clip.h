#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <functional>

namespace calvian::render {

// Device coordinates far outside the view make the painter's fixed-point arithmetic overflow and
// make dashed lines walk millions of dashes; geometry reaching beyond this distance from the
// view is cut to the view first.
inline constexpr double kGuardMargin = 4096.0;

// True when a device rectangle reaches so far outside the view that it must be cut first.
bool needsGuard(const QRectF& bounds, const QRectF& view);

// Cuts segment a-b to the rectangle (Liang-Barsky). Returns false when nothing of it is inside;
// otherwise a and b are moved onto the rectangle and t0, t1 tell where they were on the segment.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r, double& t0, double& t1);

// The visible pieces of a polyline inside the rectangle, each with the length of the polyline
// from its first point up to the piece's start (to keep dash patterns in step).
using PieceSink = std::function<void(const QPointF* points, int count, double startLength)>;
void clipPolyline(const QPointF* points, int count, const QRectF& r, const PieceSink& sink);

// A closed polygon cut to the rectangle (Sutherland-Hodgman); the fill inside the rectangle is
// unchanged.
QPolygonF clipPolygon(const QPointF* points, int count, const QRectF& r);

}  // namespace calvian::render
