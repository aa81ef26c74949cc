/*
 * Turns marker words into shapes and paints them with QPainter. markerPath() builds an outline
 * around (0, 0), and paintMarker() moves it to the vertex, fills the face and then strokes the
 * edge over it. The shapes that hasFace() accepts have closed outlines; the point is a filled dot,
 * and the plus, cross and asterisk are bare strokes.
 */
#include "platform/render/marker_shape.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/device_shapes.h"

namespace calvian::render {

namespace {

struct Named {
  std::string_view word;
  Marker marker;
};

constexpr Named kMarkers[] = {
    {"+", Marker::Plus},           {"o", Marker::Circle},       {"*", Marker::Asterisk},
    {".", Marker::Point},          {"x", Marker::Cross},        {"square", Marker::Square},
    {"diamond", Marker::Diamond},  {"v", Marker::TriangleDown}, {"^", Marker::TriangleUp},
    {">", Marker::TriangleRight},  {"<", Marker::TriangleLeft}, {"pentagram", Marker::Pentagram},
    {"hexagram", Marker::Hexagram}};

QPainterPath star(int points, double outer, double inner) {
  QPainterPath p;
  // Corners alternate between the two radii, starting at the top because y points down: with 5
  // points they are 36 degrees apart, the first at -90 on the outer radius, the next at -54 on the
  // inner one.
  for (int i = 0; i < 2 * points; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
    const QPointF q(r * std::cos(a), r * std::sin(a));
    if (i == 0) {
      p.moveTo(q);
    } else {
      p.lineTo(q);
    }
  }
  p.closeSubpath();
  return p;
}

QPainterPath polygon(std::initializer_list<QPointF> pts) {
  QPainterPath p;
  p.addPolygon(QPolygonF(pts));
  // Joins the last corner to the first, as paintMarker() asks each piece whether it is closed and
  // would otherwise leave one side unstroked.
  p.closeSubpath();
  return p;
}

}  // namespace

Marker markerFromWord(std::string_view word) {
  for (const Named& n : kMarkers)
    if (n.word == word) return n.marker;
  // Matching is exact, so "none" and words outside the table, such as "s", give no marker.
  return Marker::None;
}

bool MarkerStyle::hasFace() const {
  switch (marker) {
    case Marker::Circle:
    case Marker::Square:
    case Marker::Diamond:
    case Marker::TriangleDown:
    case Marker::TriangleUp:
    case Marker::TriangleRight:
    case Marker::TriangleLeft:
    case Marker::Pentagram:
    case Marker::Hexagram:
      return true;
    default:
      return false;
  }
}

QPainterPath markerPath(Marker marker, double size) {
  const double h = size / 2;
  QPainterPath p;
  switch (marker) {
    case Marker::Plus:
      p.moveTo(-h, 0);
      p.lineTo(h, 0);
      p.moveTo(0, -h);
      p.lineTo(0, h);
      break;
    case Marker::Cross: {
      // The diagonal arms are as long as those of the plus: size 10 gives h 5 and d about 3.54.
      const double d = h * std::numbers::sqrt2 / 2;
      p.moveTo(-d, -d);
      p.lineTo(d, d);
      p.moveTo(-d, d);
      p.lineTo(d, -d);
      break;
    }
    case Marker::Asterisk:
      p = markerPath(Marker::Plus, size);
      p.addPath(markerPath(Marker::Cross, size));
      break;
    case Marker::Point: {
      // The dot is a third of the marker size across but at least 1.5 pixels: size 6 gives radius
      // 1, and size 3 gives 0.75 instead of 0.5.
      const double r = std::max(size / 6, 0.75);
      p.addEllipse(QPointF(0, 0), r, r);
      break;
    }
    case Marker::Circle:
      p.addEllipse(QPointF(0, 0), h, h);
      break;
    case Marker::Square:
      p.addRect(QRectF(-h, -h, size, size));
      break;
    case Marker::Diamond:
      p = polygon({{0, -h}, {h, 0}, {0, h}, {-h, 0}});
      break;
    case Marker::TriangleUp:
      p = polygon({{0, -h}, {h, h}, {-h, h}});
      break;
    case Marker::TriangleDown:
      p = polygon({{0, h}, {-h, -h}, {h, -h}});
      break;
    case Marker::TriangleRight:
      p = polygon({{h, 0}, {-h, h}, {-h, -h}});
      break;
    case Marker::TriangleLeft:
      p = polygon({{-h, 0}, {h, -h}, {h, h}});
      break;
    case Marker::Pentagram:
      // This ratio puts the sides of the points on straight lines across the star; size 10 gives
      // radii 5 and 1.91.
      p = star(5, h, h * 0.382);
      break;
    case Marker::Hexagram:
      p = star(6, h, h * 0.577);
      break;
    case Marker::None:
      break;
  }
  return p;
}

void paintMarker(QPainter& painter, const MarkerStyle& s, QPointF centre) {
  if (!s.visible()) return;
  const QPainterPath path = markerPath(s.marker, s.sizePixels).translated(centre);
  if (s.marker == Marker::Point) {
    // The point marker is a dot in the edge colour.
    painter.fillPath(path, s.edge.isValid() ? s.edge : s.face);
    return;
  }
  if (s.hasFace() && s.face.isValid()) painter.fillPath(path, s.face);
  if (s.edge.isValid()) {
    QPen pen(s.edge);
    // An edge thinner than one pixel is widened to one, and the mitred joins keep corners sharp.
    pen.setWidthF(std::max(1.0, s.edgeWidth));
    pen.setJoinStyle(Qt::MiterJoin);
    // Stroked as lines, as every drawn line is: the painter strokes a path otherwise near the
    // edge of the part being painted (a marker too large for a sprite is painted this way).
    for (const QPolygonF& piece : path.toSubpathPolygons())
      strokeWithPen(painter, piece, piece.isClosed(), pen);
  }
}

}  // namespace calvian::render
