#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/render/marker_shape.h"

class QPainter;

namespace calvian::render {

class ThinLineRaster;

// Markers drawn once into small images and stamped at every vertex: tens of thousands of
// markers then cost little more than copying their pixels. The sprite is centred on the middle
// of the vertex's pixel and drawn without antialiasing, so marker colours stay exact.
class MarkerSprites {
 public:
  // A row of opaque sprite pixels: `count` pixels from (dx, dy) of the sprite's top-left corner.
  struct Run {
    int dx, dy, count;
  };
  struct Sprite {
    QImage image;
    int offset = 0;  // of its top-left corner from the centre pixel
    // Every pixel is opaque or clear (no blending), and `runs` lists the opaque ones.
    bool solid = false;
    std::vector<Run> runs;
  };

  // The longest side of a sprite: a marker larger than this is painted as a path, which the
  // painter clips to the window, instead of as an image of its whole size (a marker of a million
  // pixels would otherwise ask for terabytes). The choice rests on the marker alone: a marker
  // stamped in one part of the window and painted as a path in another would differ by a pixel
  // where the parts meet, so the size of the part being painted must not sway it.
  static constexpr int kLargestSprite = 1025;
  static bool hasSprite(const MarkerStyle& style);

  // Stamps the marker at a device point (no transform on the painter).
  void stamp(QPainter& painter, const MarkerStyle& style, QPointF centre);
  // The sprite of a style, or nullptr when it has none (hasSprite).
  // Safe to call from several painting threads at once; a sprite once made never moves.
  const Sprite* spriteOf(const MarkerStyle& style);
  void clear() { sprites_.clear(); }

 private:
  using Key = std::tuple<int, long, QRgb, QRgb, long>;
  std::mutex lock_;
  std::map<Key, Sprite> sprites_;
};

// Copies a solid sprite's opaque pixels centred on the pixel of `centre`, straight into the
// raster's image, within `clip`: the pixels QPainter::drawImage gives, without its per-call cost.
void stampSolid(ThinLineRaster& raster, const MarkerSprites::Sprite& sprite, QPointF centre,
                const QRect& clip);

}  // namespace calvian::render
