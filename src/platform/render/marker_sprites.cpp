/*
 * Draws markers by copying small images, each made once for a style and kept in a map. spriteOf()
 * finds or makes the image; stamp() draws it through a QPainter, or paints a path when the marker
 * is too large; stampSolid() copies the opaque runs straight into raster rows. Partly clear pixels
 * are in no run, so stampSolid() suits only sprites whose solid flag is set.
 */
#include "platform/render/marker_sprites.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/render/thin_line_raster.h"

namespace calvian::render {

namespace {

QRgb colorKey(const QColor& c) {
  // Key 0 for a missing colour tells it apart from opaque black.
  return c.isValid() ? c.rgba() : 0;
}

// Lists the opaque pixels of a sprite row by row, and tells whether any pixel is partly clear.
void findRuns(MarkerSprites::Sprite& sp) {
  sp.solid = true;
  for (int y = 0; y < sp.image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(sp.image.constScanLine(y));
    for (int x = 0; x < sp.image.width();) {
      const int a = qAlpha(line[x]);
      if (a != 0 && a != 255) sp.solid = false;
      if (a != 255) {
        ++x;
        continue;
      }
      int end = x;
      while (end < sp.image.width() && qAlpha(line[end]) == 255) ++end;
      sp.runs.push_back({x, y, end - x});
      x = end;
    }
  }
}

}  // namespace

bool MarkerSprites::hasSprite(const MarkerStyle& s) {
  return 2 * std::ceil(s.reach()) + 1 <= kLargestSprite;  // NaN is no sprite
}

const MarkerSprites::Sprite* MarkerSprites::spriteOf(const MarkerStyle& s) {
  if (!hasSprite(s)) return nullptr;
  // Sizes are rounded to sixteenths of a pixel, so 7.5 and 7.52 share one sprite, drawn for
  // whichever came first.
  const Key key{static_cast<int>(s.marker), std::lround(s.sizePixels * 16), colorKey(s.edge),
                colorKey(s.face), std::lround(s.edgeWidth * 16)};
  // Held while the sprite is made, so two threads cannot make the same one twice.
  const std::lock_guard<std::mutex> hold(lock_);
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    const int r = static_cast<int>(std::ceil(s.reach()));
    Sprite sp;
    sp.image = QImage(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    sp.image.fill(Qt::transparent);
    sp.offset = r;
    QPainter p(&sp.image);
    // The side is odd, so pixel r is the middle one and r + 0.5 is its centre.
    paintMarker(p, s, QPointF(r + 0.5, r + 0.5));
    p.end();
    findRuns(sp);
    it = sprites_.emplace(key, std::move(sp)).first;
  }
  return &it->second;
}

void MarkerSprites::stamp(QPainter& painter, const MarkerStyle& style, QPointF centre) {
  const Sprite* sp = spriteOf(style);
  if (!sp) {
    paintMarker(painter, style, centre);
    return;
  }
  painter.drawImage(QPoint(static_cast<int>(std::floor(centre.x())) - sp->offset,
                           static_cast<int>(std::floor(centre.y())) - sp->offset),
                    sp->image);
}

void stampSolid(ThinLineRaster& raster, const MarkerSprites::Sprite& sprite, QPointF centre,
                const QRect& clip) {
  const QRect area = clip & raster.bounds();
  const int left = static_cast<int>(std::floor(centre.x())) - sprite.offset;
  const int top = static_cast<int>(std::floor(centre.y())) - sprite.offset;
  const QImage& img = sprite.image;
  const bool whole = area.contains(QRect(left, top, img.width(), img.height()));
  for (const MarkerSprites::Run& run : sprite.runs) {
    const int y = top + run.dy;
    int x0 = left + run.dx, x1 = x0 + run.count;  // [x0, x1)
    if (!whole) {
      if (y < area.top() || y > area.bottom()) continue;
      x0 = std::max(x0, area.left());
      // right() is the last pixel inside the area, while x1 is one past the run.
      x1 = std::min(x1, area.right() + 1);
      if (x0 >= x1) continue;
    }
    // A run cut on the left starts as much further into the sprite: with left 5 and x0 moved from
    // 8 to 10, copying begins at sprite column 5.
    const auto* from = reinterpret_cast<const QRgb*>(img.constScanLine(run.dy)) + (x0 - left);
    std::copy(from, from + (x1 - x0), raster.row(y) + x0);
  }
}

}  // namespace calvian::render
