/*
 * Draws the whole window off screen and copies one axes' rectangle out of it into a rows by
 * columns by 3 array of colour values from 0 to 1.
 */
#include "platform/render/axes_picture_maker.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "platform/render/figure_painter.h"

namespace calvian::render {

val::Value pictureFromImage(const QImage& window, const hg::PixelRect& axes) {
  const int cols = std::max(1, static_cast<int>(std::lround(axes.w)));
  const int rows = std::max(1, static_cast<int>(std::lround(axes.h)));
  // Pixel rows of the image count from the top; the model's from the bottom.
  const int left = static_cast<int>(std::lround(axes.x));
  // A window 400 high with an axes at y 50 and 100 rows gives top 250.
  const int top = window.height() - static_cast<int>(std::lround(axes.y)) - rows;
  const QImage rgb = window.convertToFormat(QImage::Format_RGB32);
  std::vector<double> v(static_cast<std::size_t>(rows) * cols * 3, 0.0);
  const std::size_t plane = static_cast<std::size_t>(rows) * cols;
  for (int r = 0; r < rows; ++r) {
    const int y = top + r;
    for (int c = 0; c < cols; ++c) {
      const int x = left + c;
      QRgb p = qRgb(0, 0, 0);
      // Pixels of the rectangle that fall outside the window stay black, so the array keeps its
      // full size.
      if (y >= 0 && y < rgb.height() && x >= 0 && x < rgb.width()) p = rgb.pixel(x, y);
      // Values are stored column by column, one colour plane after another: with 100 rows, row 2
      // of column 3 is element 302.
      const std::size_t i = static_cast<std::size_t>(r) + static_cast<std::size_t>(rows) * c;
      v[i] = qRed(p) / 255.0;
      v[i + plane] = qGreen(p) / 255.0;
      v[i + 2 * plane] = qBlue(p) / 255.0;
    }
  }
  return val::Value::array({static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), 3},
                           std::move(v));
}

val::Value RenderedAxesPictures::picture(hg::Handle axes) {
  const QImage image = renderFigure(hg::figureOf(axes));
  return pictureFromImage(image, hg::pixelPosition(axes));
}

}  // namespace calvian::render
