#include "platform/render/marker_sprites.h"

#include <QPainter>
#include <cmath>

namespace calvian::render {

namespace {

QRgb colorKey(const QColor& c) {
  return c.isValid() ? c.rgba() : 0;
}

}  // namespace

const QImage& MarkerSprites::sprite(const MarkerStyle& s, int& offset) {
  const Key key{static_cast<int>(s.marker), std::lround(s.sizePixels * 16), colorKey(s.edge),
                colorKey(s.face), std::lround(s.edgeWidth * 16)};
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    const int r = static_cast<int>(std::ceil(s.reach()));
    Sprite sp;
    sp.image = QImage(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    sp.image.fill(Qt::transparent);
    sp.offset = r;
    QPainter p(&sp.image);
    paintMarker(p, s, QPointF(r + 0.5, r + 0.5));
    p.end();
    it = sprites_.emplace(key, std::move(sp)).first;
  }
  offset = it->second.offset;
  return it->second.image;
}

void MarkerSprites::stamp(QPainter& painter, const MarkerStyle& style, QPointF centre) {
  int offset = 0;
  const QImage& img = sprite(style, offset);
  painter.drawImage(QPoint(static_cast<int>(std::floor(centre.x())) - offset,
                           static_cast<int>(std::floor(centre.y())) - offset),
                    img);
}

}  // namespace calvian::render
