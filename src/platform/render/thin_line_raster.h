#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <vector>

namespace calvian::render {

// Draws one-pixel, opaque, aliased polylines straight into the pixels of a 32-bit image, about
// ten times faster than QPainter's cosmetic pen, which dominates the time of a drawing made of
// many thin lines. It covers the same pixels as QPainter's aliased one-pixel pen: a point
// (x, y) lands in pixel (floor x, floor y).
class ThinLineRaster {
 public:
  // The image must be Format_RGB32 or Format_ARGB32_Premultiplied and must not be copied while
  // this object draws into it (its pixels are taken now).
  explicit ThinLineRaster(QImage& image);

  // The image's pixels: its rectangle and one row of it.
  QRect bounds() const { return bounds_; }
  std::uint32_t* row(int y) const { return bits_ + y * stride_; }

  // Only pixels inside the clip are drawn (inclusive integer rectangle).
  void setClip(const QRect& clip);

  // Draws a polyline in an opaque colour; `dashes` alternates on and off lengths in pixels (empty
  // for a solid line) and runs on across vertices, starting `phase` pixels into the pattern.
  void drawPolyline(const QPointF* points, int count, QRgb color,
                    const std::vector<double>& dashes = {}, double phase = 0);

 private:
  std::uint32_t* bits_ = nullptr;
  qsizetype stride_ = 0;  // in pixels
  QRect bounds_, clip_;
  QRectF area_;  // the clip widened by a pixel: where segments are cut

  bool inside(QPointF p) const;  // within the widened clip
  // Draws one segment whose pattern starts `along` pixels into the dash pattern.
  void drawSegment(QPointF a, QPointF b, std::uint32_t color, const std::vector<double>& dashes,
                   double patternLength, double along);
};

}  // namespace calvian::render
