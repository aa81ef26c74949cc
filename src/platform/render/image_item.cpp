/*
 * Draws an image object as a grid of coloured cells. The constructor reads the size, colour mode
 * and placement; pixels() turns CData into an image with one pixel per cell and keeps it; paint()
 * samples that image for the device pixels inside the clip. CData that is empty or not numeric
 * leaves both sizes at zero, and bounds() and paint() then give nothing.
 */
#include "platform/render/image_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/graphics/image_axis.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/selection_highlight.h"

namespace calvian::render {

namespace prop = hg::prop;

ImageItem::ImageItem(hg::Handle h) : DrawnItem(h) {
  const hg::StoredValue c = hg::valueRef(h, prop::CData);
  if (!c->isNumeric() || c->numel() == 0) return;
  truecolor_ = isTruecolor(c);
  rows_ = static_cast<int>(c->dims()[0]);
  cols_ = static_cast<int>(c->dims()[1]);
  static const hg::PropId mapping = hg::propIdOf("CDataMapping");
  scaled_ = hg::wordOf(h, mapping) == "scaled";
  const hg::ImageAxis xs = hg::imageAxis(h, 0), ys = hg::imageAxis(h, 1);
  x0_ = xs.first;
  dx_ = xs.step();
  y0_ = ys.first;
  dy_ = ys.step();
}

QPointF ImageItem::corner(const AxesFrame& frame, double col, double row) const {
  // Cells are centred on their coordinates, so a corner lies half a step before the centre: with
  // x0_ 1 and dx_ 1, col 0 gives 0.5 and col 4 gives 4.5.
  return frame.map(x0_ + (col - 0.5) * dx_, y0_ + (row - 0.5) * dy_, 0);
}

QRectF ImageItem::bounds(const AxesFrame& frame) {
  if (rows_ == 0 || cols_ == 0) return {};
  // A negative step puts the last cell on the lower side, hence the min and max below: x0_ 4, dx_
  // -1 and four columns give 4.5 and 0.5.
  const double x0 = x0_ - dx_ / 2, x1 = x0_ + (cols_ - 0.5) * dx_;
  const double y0 = y0_ - dy_ / 2, y1 = y0_ + (rows_ - 0.5) * dy_;
  const double r = highlighted_ ? kHighlightReach + 1 : 1;
  return frame.mapBox(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1), 0, 0)
      .adjusted(-r, -r, r, r);
}

const QImage& ImageItem::pixels(const ColorMapping* colors) {
  const bool needsMap = !truecolor_;
  // A truecolour image is kept for the life of the item, while an indexed one is rebuilt once the
  // limits or the colour map differ from those it was made with.
  if (!pixels_.isNull() &&
      (!needsMap || !colors ||
       (colors->limits() == pixelsLimits_ && colors->colormap() == pixelsColormap_)))
    return pixels_;
  const hg::StoredValue c = hg::valueRef(handle_, prop::CData);
  const hg::StoredValue alpha = hg::valueRef(handle_, hg::propIdOf("AlphaData"));
  const bool perCellAlpha = alpha->numel() == static_cast<std::size_t>(rows_ * cols_);
  const std::size_t plane = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  QImage img(cols_, rows_, QImage::Format_ARGB32);
  for (int r = 0; r < rows_; ++r) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(r));
    for (int k = 0; k < cols_; ++k) {
      // Elements are stored column by column and the colour planes one after another: with 3 rows
      // and 4 columns, row 1 of column 2 (from 0) is element 7, and its green and blue are
      // elements 19 and 31.
      const std::size_t i = static_cast<std::size_t>(r) + static_cast<std::size_t>(k) * rows_;
      std::optional<QRgb> rgb;
      if (truecolor_) {
        rgb = truecolor(c->number(i), c->number(i + plane), c->number(i + 2 * plane));
      } else if (colors) {
        rgb = colors->indexed(c->number(i), scaled_);
      }
      int a = 255;
      if (perCellAlpha)
        a = static_cast<int>(std::lround(std::clamp(alpha->number(i), 0.0, 1.0) * 255));
      line[k] = rgb ? qRgba(qRed(*rgb), qGreen(*rgb), qBlue(*rgb), a) : qRgba(0, 0, 0, 0);
    }
  }
  pixels_ = std::move(img);
  if (colors) {
    pixelsLimits_ = colors->limits();
    pixelsColormap_ = colors->colormap();
  }
  return pixels_;
}

void ImageItem::paint(PaintContext& ctx) {
  if (rows_ == 0 || cols_ == 0) return;
  const QImage& img = pixels(ctx.colors);
  const QPointF p00 = corner(ctx.frame, 0, 0);
  const QPointF p10 = corner(ctx.frame, cols_, 0);
  const QPointF p01 = corner(ctx.frame, 0, rows_);
  // Three corners fix the whole map: the first pair is the device step per column, the second the
  // step per row and the last the origin.
  const QTransform toDevice((p10.x() - p00.x()) / cols_, (p10.y() - p00.y()) / cols_,
                            (p01.x() - p00.x()) / rows_, (p01.y() - p00.y()) / rows_, p00.x(),
                            p00.y());
  bool invertible = false;
  const QTransform toCell = toDevice.inverted(&invertible);
  const QRectF placed = toDevice.mapRect(QRectF(0, 0, cols_, rows_));
  // A grid collapsed to a line has no inverse. Summing the sides tests all four at once, since one
  // infinite or NaN side makes the sum not finite.
  if (invertible &&
      std::isfinite(placed.left() + placed.right() + placed.top() + placed.bottom())) {
    // Each pixel shows the cell under its centre, found from that pixel alone: the painter's
    // own scaling steps across the part being painted from its edge, so a part that begins
    // elsewhere would move a cell's edge by a pixel.
    const QRectF reach = placed & QRectF(ctx.clip);
    const QRect target = QRect(QPoint(static_cast<int>(std::floor(reach.left())),
                                      static_cast<int>(std::floor(reach.top()))),
                               QPoint(static_cast<int>(std::ceil(reach.right())),
                                      static_cast<int>(std::ceil(reach.bottom())))) &
                         ctx.clip;
    if (!target.isEmpty()) {
      QImage shown(target.size(), QImage::Format_ARGB32);
      for (int y = 0; y < target.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        const double cy = target.top() + y + 0.5;
        for (int x = 0; x < target.width(); ++x) {
          const QPointF at = toCell.map(QPointF(target.left() + x + 0.5, cy));
          const double u = std::floor(at.x()), v = std::floor(at.y());
          // The target is an upright box, so a turned or sheared grid leaves some of its pixels
          // outside the cells, and they stay clear. The range is tested on doubles, before the
          // casts to int.
          line[x] = u >= 0 && u < cols_ && v >= 0 && v < rows_
                        ? reinterpret_cast<const QRgb*>(
                              img.constScanLine(static_cast<int>(v)))[static_cast<int>(u)]
                        : qRgba(0, 0, 0, 0);
        }
      }
      ctx.painter.drawImage(target.topLeft(), shown);
    }
  }
  if (highlighted_) paintBoxHandles(ctx, bounds(ctx.frame).adjusted(5, 5, -5, -5));
}

}  // namespace calvian::render
