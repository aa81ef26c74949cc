#include "platform/render/band_painting.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/numeric/parallel_for.h"
#include "platform/render/drawn_item.h"
#include "platform/render/thin_line_raster.h"

namespace calvian::render {

namespace {

// Work (about vertices) a band must get for its thread to pay: waking a thread and opening a
// painter on its rows cost about as much as drawing this many short segments.
constexpr std::size_t kBandWork = 8000;
// Bands thinner than this share too many items with their neighbours.
constexpr int kBandRows = 64;

}  // namespace

int bandsFor(std::size_t work, int rows) {
  const int threads = int(num::threadCount());
  if (threads <= 1) return 1;
  const std::size_t byWork = work / kBandWork;
  const int byRows = rows / kBandRows;
  return std::max(
      1, static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(threads), byWork,
                                                 static_cast<std::size_t>(std::max(byRows, 1))})));
}

void paintInBands(PaintContext& ctx, const QRect& plotClip, std::span<DrawnItem* const> items,
                  int bands) {
  auto* image = static_cast<QImage*>(ctx.painter.device());
  // Taken here, once: the threads must not ask the shared image for its pixels.
  uchar* bits = image->bits();
  const qsizetype perRow = image->bytesPerLine();
  const QImage::Format format = image->format();
  const int width = image->width();
  const QRect area = ctx.area;
  const QPainter::RenderHints hints = ctx.painter.renderHints();
  const QPainter::CompositionMode mode = ctx.painter.compositionMode();
  const ThinLineRaster& raster = *ctx.raster;
  const int parts = bands;
  num::parallelFor(std::size_t(parts), [&](std::size_t at) {
    const int part = int(at);
    const int y0 =
        area.top() + static_cast<int>(static_cast<long long>(area.height()) * part / parts);
    const int y1 =
        area.top() + static_cast<int>(static_cast<long long>(area.height()) * (part + 1) / parts);
    if (y1 <= y0) return;
    const QRect band(area.left(), y0, area.width(), y1 - y0);
    // The band's rows of the shared image, in the device coordinates of the whole.
    QImage rows(bits + static_cast<qsizetype>(y0) * perRow, width, y1 - y0, perRow, format);
    QPainter painter(&rows);
    painter.translate(0, -y0);
    painter.setRenderHints(hints);
    painter.setCompositionMode(mode);
    ThinLineRaster lines(raster);
    PaintContext here{painter, ctx.frame,   band,          band,
                      &lines,  ctx.sprites, ctx.axesColor, ctx.colors};
    painter.setClipRect(band);
    const QRect plot = plotClip & band;
    for (DrawnItem* item : items) {
      if (!item->lastBounds.intersects(QRectF(band))) continue;
      const QRect clip = item->clipped() ? plot : band;
      if (clip.isEmpty()) continue;
      if (clip != here.clip) {
        painter.setClipRect(clip);
        here.clip = clip;
      }
      item->paint(here);
    }
  });
}

}  // namespace calvian::render
