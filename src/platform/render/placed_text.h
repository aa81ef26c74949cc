#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <vector>

#include "platform/render/text_block.h"

namespace calvian::render {

// A label laid out on the device: its text, where its box goes and how its lines align.
struct PlacedText {
  TextBlock block;
  QPointF topLeft;
  int align = 0;
  QColor color;

  QRectF rect() const { return QRectF(topLeft, QSizeF(block.width(), block.height())); }
};

// Keeps a label unless it would overlap one already kept or one of the others: labels laid out
// along an axis, so that whatever ticks an axes was given its labels never print over each other.
inline void keepIfClear(std::vector<PlacedText>& kept, PlacedText label,
                        const std::vector<PlacedText>& others = {}) {
  const QRectF r = label.rect();
  auto clear = [&](const std::vector<PlacedText>& list) {
    for (const PlacedText& k : list)
      if (k.rect().intersects(r)) return false;
    return true;
  };
  if (!clear(kept) || !clear(others)) return;
  kept.push_back(std::move(label));
}

inline void drawPlaced(QPainter& painter, const std::vector<PlacedText>& labels) {
  for (const PlacedText& l : labels) {
    painter.setPen(l.color);
    l.block.draw(painter, l.topLeft, l.align);
  }
}

}  // namespace calvian::render
