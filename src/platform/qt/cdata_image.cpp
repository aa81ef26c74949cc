/*
 * Converts a true-colour array into a Qt image, choosing one scale for the whole array from its
 * largest finite component.
 */
#include "platform/qt/cdata_image.h"

#include <algorithm>
#include <cmath>

namespace calvian::qt {

QImage imageFromCData(const val::Value& cdata) {
  const val::Dims& d = cdata.dims();
  if (!cdata.isNumeric() || d.size() != 3 || d[2] != 3 || d[0] == 0 || d[1] == 0) return {};
  const std::size_t rows = d[0], cols = d[1], plane = rows * cols;
  const auto v = cdata.numbers();
  double top = 0;
  // Infinite components are left out, since one would switch an array of 0 to 1 to the 255 scale;
  // the clamp in channel later limits them.
  for (double x : v)
    if (std::isfinite(x)) top = std::max(top, x);
  const double scale = top > 1 ? 1.0 / 255.0 : 1.0;
  auto channel = [&](double x) {
    return static_cast<int>(std::lround(std::clamp(x * scale, 0.0, 1.0) * 255));
  };
  QImage image(static_cast<int>(cols), static_cast<int>(rows), QImage::Format_ARGB32);
  for (std::size_t r = 0; r < rows; ++r) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(r)));
    for (std::size_t c = 0; c < cols; ++c) {
      // The array is column-major with one plane per colour, while the image is filled row by row.
      const std::size_t i = r + rows * c;
      const double red = v[i], green = v[i + plane], blue = v[i + 2 * plane];
      if (std::isnan(red) || std::isnan(green) || std::isnan(blue)) {
        line[c] = qRgba(0, 0, 0, 0);
      } else {
        line[c] = qRgb(channel(red), channel(green), channel(blue));
      }
    }
  }
  return image;
}

}  // namespace calvian::qt
