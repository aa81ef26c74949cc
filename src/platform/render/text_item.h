#pragma once

#include <QPointF>
#include <QTransform>
#include <string>

#include "platform/render/drawn_item.h"
#include "platform/render/line_stroke.h"
#include "platform/render/text_block.h"

namespace calvian::render {

// A text object: its rows in its font, turned by its Rotation about its anchor and aligned to it
// the way the model measures its Extent (so the glyphs lie inside the extent), with the optional
// background and edge box around it.
class TextItem : public DrawnItem {
 public:
  explicit TextItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool dependsOnAxesSize() const override { return normalizedFont_; }

  // The same at a given device anchor, for the axes' title and labels, which the axes place.
  QRectF boundsAt(QPointF anchor) const;
  void paintAt(PaintContext& ctx, QPointF anchor);

  // The device anchor of the text's Position in a frame.
  QPointF anchor(const AxesFrame& frame) const;
  const TextBlock& block() const { return block_; }

 private:
  TextBlock block_;
  QColor color_, background_, edge_;
  std::string edgeStyle_;
  double edgeWidthPoints_ = 0.5, margin_ = 2;
  double rotation_ = 0;        // degrees, counter-clockwise
  int halign_ = -1;            // -1 left, 0 centre, 1 right
  double left_ = 0, top_ = 0;  // the block's top-left corner from the anchor, y down, unrotated
  bool normalizedFont_ = false;
  std::string units_;
  double position_[3] = {};

  QTransform placement(QPointF anchor) const;
  QRectF boxAround() const;  // the block with its margin when it has a box, unrotated
};

}  // namespace calvian::render
