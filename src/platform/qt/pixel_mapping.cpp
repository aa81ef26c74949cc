/*
 * Converts between the model's bottom-up pixels and Qt's top-down ones by subtracting from the
 * screen or canvas height.
 */
#include "platform/qt/pixel_mapping.h"

#include <cmath>

namespace calvian::qt {

namespace {

int rounded(double x) {
  return static_cast<int>(std::lround(x));
}

}  // namespace

QRect screenRectOf(const hg::PixelRect& position, int screenHeight) {
  const int w = rounded(position.w), h = rounded(position.h);
  // On a screen 1000 high, y 100 with height 300 puts the top at 600.
  return {rounded(position.x), screenHeight - rounded(position.y) - h, w, h};
}

hg::PixelRect positionOfScreenRect(const QRect& rect, int screenHeight) {
  return {double(rect.x()), double(screenHeight - rect.y() - rect.height()), double(rect.width()),
          double(rect.height())};
}

QRect canvasRectOf(const hg::PixelRect& box, int canvasHeight) {
  // Edges are rounded instead of sizes, so neighbours still meet: a box from 0 to 10.4 ends at 10,
  // and one from 10.4 to 20.8 covers 10 to 21.
  const int left = rounded(box.x), right = rounded(box.x + box.w);
  const int bottom = rounded(box.y), top = rounded(box.y + box.h);
  return {left, canvasHeight - top, right - left, top - bottom};
}

QPointF figurePointOf(QPointF canvasPoint, int canvasHeight) {
  return {canvasPoint.x(), canvasHeight - canvasPoint.y()};
}

QPointF canvasPointOf(double px, double py, int canvasHeight) {
  return {px, canvasHeight - py};
}

}  // namespace calvian::qt
