// Export of a figure to picture files.
#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/render/figure_painter.h"
#include "platform/render/tiff_writer.h"
#include "platform/value/error.h"

namespace calvian::render {

namespace {

enum class Format { Png, Jpeg, Tiff, Bmp, Pdf, Svg };

// A given format wins over the file's extension. Both are lower-cased before the comparison, so
// "-dPNG" and an empty format with "plot.PNG" both give Png.
Format formatOf(std::string_view given, const std::filesystem::path& file) {
  std::string word(given);
  if (word.empty()) {
    word = file.extension().string();
    if (!word.empty() && word.front() == '.') word.erase(0, 1);
    if (word.empty())
      throw Error("No picture format given and the file '" + file.string() + "' has no extension");
  } else if (word.size() > 2 && word[0] == '-' && (word[1] == 'd' || word[1] == 'D')) {
    // Reached only with something after the prefix: a bare "-d" is kept whole and reported as
    // unknown below.
    word.erase(0, 2);
  }
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (word == "png") return Format::Png;
  if (word == "jpeg" || word == "jpg") return Format::Jpeg;
  if (word == "tiff" || word == "tif") return Format::Tiff;
  if (word == "bmp") return Format::Bmp;
  if (word == "pdf") return Format::Pdf;
  if (word == "svg") return Format::Svg;
  throw Error("Unknown picture format '" + std::string(given.empty() ? word : given) +
              "' (png, jpeg, tiff, bmp, pdf or svg)");
}

QString qpath(const std::filesystem::path& file) {
  return QString::fromStdString(file.string());
}

// Formats without transparency get the figure over white.
QImage opaque(const QImage& image) {
  // An image without alpha is returned as it is, sharing its pixels instead of being painted
  // again.
  if (!image.hasAlphaChannel()) return image;
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

void writeImage(hg::Handle figure, const std::filesystem::path& file, Format format) {
  const QImage image = renderFigure(figure);
  if (format == Format::Tiff) {
    // The writer also gets the pixels per inch, so the picture can keep the figure's physical
    // size.
    writeTiff(opaque(image), file, hg::pixelsPer(hg::Unit::Inches));
    return;
  }
  // TIFF has returned above and the vector formats never come here, so what is left after PNG and
  // JPEG is BMP.
  const char* type = format == Format::Png ? "png" : format == Format::Jpeg ? "jpeg" : "bmp";
  QImageWriter writer(qpath(file), type);
  if (format == Format::Jpeg) writer.setQuality(95);
  if (!writer.write(format == Format::Png ? image : opaque(image)))
    throw Error("Cannot write the picture '" + file.string() +
                "': " + writer.errorString().toStdString());
}

// Rounds to whole pixels and never returns less than 1 a side, so a vector page is never empty:
// 560.4 by 0.2 gives 560 by 1.
QSize figureSize(hg::Handle figure) {
  const hg::PixelRect r = hg::pixelPosition(figure);
  return {std::max(1, static_cast<int>(std::lround(r.w))),
          std::max(1, static_cast<int>(std::lround(r.h)))};
}

// Paints the figure on a vector device whose unit is one figure pixel.
void paintVector(hg::Handle figure, QPaintDevice& device, QSize size,
                 const std::filesystem::path& file) {
  // The device must have its size, resolution and title before this call, as begin() starts the
  // document. begin() and end() are called explicitly because their results are the only failures
  // seen here; the destructor would end the painting silently.
  QPainter painter;
  if (!painter.begin(&device)) throw Error("Cannot write the picture '" + file.string() + "'");
  FigureRenderer renderer(figure);
  renderer.paint(painter, size);
  if (!painter.end()) throw Error("Cannot finish the picture '" + file.string() + "'");
}

void writePdf(hg::Handle figure, const std::filesystem::path& file) {
  const QSize size = figureSize(figure);
  const double ppi = hg::pixelsPer(hg::Unit::Inches);
  QPdfWriter pdf(qpath(file));
  pdf.setCreator(QStringLiteral("Calvian"));
  pdf.setTitle(QString::fromStdString(hg::valueRef(figure, hg::prop::Name)->str()));
  // One painter unit becomes one figure pixel, to the nearest whole resolution.
  pdf.setResolution(static_cast<int>(std::lround(ppi)));
  // Points are 1/72 inch: at 96 pixels per inch, 560 by 420 pixels make a page of 420 by 315
  // points. ExactMatch keeps Qt from taking a standard paper size close to it.
  pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / ppi, size.height() * 72.0 / ppi),
                            QPageSize::Point, QString(), QPageSize::ExactMatch));
  // Margins would shift the painter's origin inwards and shrink the area the figure is painted in.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  paintVector(figure, pdf, size, file);
}

void writeSvg(hg::Handle figure, const std::filesystem::path& file) {
  const QSize size = figureSize(figure);
  QSvgGenerator svg;
  svg.setFileName(qpath(file));
  svg.setSize(size);
  // Equal to the size, so one SVG user unit is one figure pixel.
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(static_cast<int>(std::lround(hg::pixelsPer(hg::Unit::Inches))));
  svg.setTitle(QString::fromStdString(hg::valueRef(figure, hg::prop::Name)->str()));
  paintVector(figure, svg, size, file);
}

}  // namespace

QByteArray figureSvg(hg::Handle figure) {
  if (hg::typeOf(figure) != hg::Type::Figure) throw Error("figureSvg: not a figure handle");
  const QSize size = figureSize(figure);
  // Declared before the generator, which writes into it, so that it is destroyed after it.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(static_cast<int>(std::lround(hg::pixelsPer(hg::Unit::Inches))));
  svg.setTitle(QString::fromStdString(hg::valueRef(figure, hg::prop::Name)->str()));
  // The name only fills in error messages. The buffer is complete once this returns, since the
  // painter has ended by then.
  paintVector(figure, svg, size, "clipboard");
  return buffer.data();
}

void exportFigure(hg::Handle figure, const std::filesystem::path& file, std::string_view format) {
  if (hg::typeOf(figure) != hg::Type::Figure) throw Error("exportFigure: not a figure handle");
  // Settled before anything is drawn, so an unknown format throws without touching the file.
  const Format f = formatOf(format, file);
  if (f == Format::Pdf) {
    writePdf(figure, file);
  } else if (f == Format::Svg) {
    writeSvg(figure, file);
  } else {
    writeImage(figure, file, f);
  }
  // A missing or empty file is an error even when the writer reported none. The error_code
  // overloads keep the filesystem's own exceptions from replacing this message.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0)
    throw Error("The picture '" + file.string() + "' was not written");
}

}  // namespace calvian::render
