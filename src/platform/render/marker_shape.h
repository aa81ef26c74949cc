#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <string_view>

class QPainter;

namespace calvian::render {

// The 14 markers of lines and patches.
enum class Marker : std::uint8_t {
  None,
  Plus,
  Circle,
  Asterisk,
  Point,
  Cross,
  Square,
  Diamond,
  TriangleDown,
  TriangleUp,
  TriangleRight,
  TriangleLeft,
  Pentagram,
  Hexagram,
};

Marker markerFromWord(std::string_view word);

// A marker as drawn: its shape, size in pixels (about its diameter), edge and face colours
// (invalid for "none") and edge width in pixels.
struct MarkerStyle {
  Marker marker = Marker::None;
  double sizePixels = 8;
  QColor edge;
  QColor face;
  double edgeWidth = 1;

  bool visible() const {
    return marker != Marker::None && (edge.isValid() || (face.isValid() && hasFace()));
  }
  bool hasFace() const;  // closed shapes take a face colour
  // Half the width of the square the marker covers, edge included.
  double reach() const { return sizePixels / 2 + edgeWidth / 2 + 1; }
};

// The outline of a marker centred on (0, 0), device orientation (y down).
QPainterPath markerPath(Marker marker, double sizePixels);

// Draws one marker centred on a device point with QPainter (for vector devices).
void paintMarker(QPainter& painter, const MarkerStyle& style, QPointF centre);

}  // namespace calvian::render
