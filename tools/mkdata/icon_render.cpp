/*
 * Paints one SVG drawing with Qt over a background colour and copies the pixels into an array of
 * doubles. The painter has to end before the pixels are read.
 */
#include "mkdata/icon_render.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include "platform/value/error.h"

namespace calvian::mkdata {

val::Value renderIcon(const IconEntry& icon, const IconList& list) {
  QSvgRenderer svg(QString::fromStdString(icon.file.string()));
  if (!svg.isValid()) throw Error(icon.file.generic_string() + ": not a readable SVG drawing");

  const int width = static_cast<int>(icon.width);
  const int height = static_cast<int>(icon.height);
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels and RGB32 keeps no transparency, so the background
  // must be laid down before drawing.
  image.fill(QColor::fromRgbF(static_cast<float>(list.background[0]),
                              static_cast<float>(list.background[1]),
                              static_cast<float>(list.background[2])));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter, QRectF(0, 0, width, height));
  painter.end();

  // Column-major h x w x 3: row index fastest, then column, then colour plane.
  const std::size_t plane = icon.height * icon.width;
  std::vector<double> rgb(plane * 3);
  for (int r = 0; r < height; ++r) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(r));
    for (int c = 0; c < width; ++c) {
      // In a picture of height 2 and width 3, plane is 6 and the pixel at r = 1, c = 2 gets at = 2
      // * 2 + 1 = 5: red goes to 5, green to 11, blue to 17.
      const std::size_t at = static_cast<std::size_t>(c) * icon.height + r;
      rgb[at] = qRed(line[c]) / 255.0;
      rgb[plane + at] = qGreen(line[c]) / 255.0;
      rgb[2 * plane + at] = qBlue(line[c]) / 255.0;
    }
  }
  return val::Value::array({icon.height, icon.width, 3}, std::move(rgb));
}

}  // namespace calvian::mkdata
