#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <filesystem>
#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/qt_text_metrics.h"

// Drawing of figures with QtGui only (runs headless with QT_QPA_PLATFORM=offscreen): the entry
// points a window system or an export uses. Windows that repaint often keep a FigureRenderer
// (figure_renderer.h), which caches between frames and repaints only what the model changed.
namespace calvian::render {

// Paints the axes and drawn objects of a figure (not its uicontrols, which are native widgets)
// into `painter`, whose device is `sizePixels` large and shows the figure's client area.
// Figure pixel coordinates are bottom-left based (the model's convention); Qt's are top-left:
// figure point (x, y) is drawn at device point (x, sizePixels.height() - y).
void paintFigure(QPainter& painter, hg::Handle figure, QSize sizePixels);

// Renders a figure's axes and drawn objects to an image of the figure's current pixel size.
QImage renderFigure(hg::Handle figure);

// Writes a figure to a picture file: "png", "jpeg" (or "jpg"), "tiff" (or "tif"), "bmp" as
// images of the figure's pixel size, "pdf" and "svg" as vector drawings of the same size (one
// figure pixel is 1/ScreenPixelsPerInch inch). The format is case-insensitive and may carry the
// print device prefix "-d"; an empty format is taken from the file's extension. Throws
// calvian::Error with a clear message for an unknown format or a file that cannot be written.
void exportFigure(hg::Handle figure, const std::filesystem::path& file, std::string_view format);

// The figure as an SVG drawing in memory, of the figure's pixel size (for the clipboard).
QByteArray figureSvg(hg::Handle figure);

}  // namespace calvian::render
