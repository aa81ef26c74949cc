#pragma once

#include <QImage>
#include <QPoint>
#include <map>
#include <tuple>

#include "platform/render/marker_shape.h"

class QPainter;

namespace calvian::render {

// Markers drawn once into small images and stamped at every vertex: tens of thousands of
// markers then cost little more than copying their pixels. The sprite is centred on the middle
// of the vertex's pixel and drawn without antialiasing, so marker colours stay exact.
class MarkerSprites {
 public:
  // Stamps the marker at a device point (no transform on the painter).
  void stamp(QPainter& painter, const MarkerStyle& style, QPointF centre);
  // The sprite of a style and the offset of its top-left corner from the centre pixel.
  const QImage& sprite(const MarkerStyle& style, int& offset);
  void clear() { sprites_.clear(); }

 private:
  using Key = std::tuple<int, long, QRgb, QRgb, long>;
  struct Sprite {
    QImage image;
    int offset = 0;
  };
  std::map<Key, Sprite> sprites_;
};

}  // namespace calvian::render
