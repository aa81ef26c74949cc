#pragma once

#include <QColor>
#include <QPen>
#include <string_view>
#include <vector>

namespace calvian::render {

// How a line is stroked on the device: colour, width and dash pattern in device pixels. The
// patterns grow with the width, as the old runtime's did.
struct LineStroke {
  QColor color;
  double widthPixels = 1;
  std::vector<double> dashes;  // on, off, on, off ... in pixels; empty for a solid line
  bool visible = true;         // false for the "none" style or the colour "none"

  // A pen drawing this stroke with QPainter (cosmetic one-pixel pen for thin lines).
  QPen pen() const;
  // True when the stroke is thin and opaque enough for the direct one-pixel rasteriser.
  bool isThin() const { return widthPixels <= 1.5 && color.alpha() == 255; }
};

// The stroke of a LineStyle word ("-", "--", ":", "-.", "none"), a width in points and a colour.
LineStroke lineStroke(std::string_view style, double widthPoints, double pixelsPerPoint,
                      const QColor& color);

}  // namespace calvian::render
