/*
 * Draws a text object, with its optional background and edge box, from values read out of the
 * model once at construction. Its geometry is kept relative to the anchor, unrotated and with y
 * down; anchor() finds the device point and placement() turns and moves the geometry there. The
 * frame-based bounds and paint only find the anchor and pass it to boundsAt and paintAt, which
 * callers with an anchor of their own can use directly.
 */
#include "platform/render/text_item.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/render/device_shapes.h"
#include "platform/render/selection_highlight.h"

namespace calvian::render {

namespace prop = hg::prop;

TextItem::TextItem(hg::Handle h) : DrawnItem(h) {
  const hg::Font font = hg::fontOf(h);
  block_ = TextBlock(hg::textLinesOf(*hg::valueRef(h, prop::String)), qfont(font));
  color_ = qcolor(h, prop::Color);
  background_ = qcolor(h, prop::BackgroundColor);
  edge_ = qcolor(h, prop::EdgeColor);
  edgeStyle_ = hg::wordOf(h, prop::LineStyle);
  edgeWidthPoints_ = hg::numberOf(h, prop::LineWidth);
  margin_ = hg::numberOf(h, prop::Margin);
  rotation_ = hg::numberOf(h, prop::Rotation);
  units_ = hg::wordOf(h, prop::Units);
  normalizedFont_ = hg::wordOf(h, prop::FontUnits) == "normalized";
  const auto pos = hg::numbersOf(h, prop::Position);
  // A Position with fewer than three numbers leaves the remaining coordinates at 0.
  for (std::size_t i = 0; i < 3 && i < pos.size(); ++i) position_[i] = pos[i];

  // Alignment as the model's text extent has it: the descent is a fifth of the font size.
  const std::string ha = hg::wordOf(h, prop::HorizontalAlignment);
  const std::string va = hg::wordOf(h, prop::VerticalAlignment);
  // Any word other than "left" and "center" counts as right.
  halign_ = ha == "left" ? -1 : ha == "center" ? 0 : 1;
  const double w = block_.width(), ht = block_.height(), descent = 0.2 * font.sizePixels;
  left_ = halign_ < 0 ? 0 : halign_ == 0 ? -w / 2 : -w;
  double bottom = 0;  // the block's bottom above the anchor
  if (va == "top") {
    bottom = -ht;
  } else if (va == "cap") {
    bottom = -ht + descent;
  } else if (va == "middle") {
    bottom = -ht / 2;
  } else if (va == "baseline") {
    bottom = -descent;
  }
  // Turns the y-up bottom into a y-down top. With a height of 20 and a 10-pixel font, "baseline"
  // has a descent of 2 and a bottom of -2, so top_ is -18: the block runs from 18 above the anchor
  // to 2 below it. A word not matched above leaves the block standing on the anchor.
  top_ = -(bottom + ht);
}

QPointF TextItem::anchor(const AxesFrame& frame) const {
  if (units_ == "data") return frame.map(position_[0], position_[1], position_[2]);
  const hg::PixelRect box = frame.view().plotBox();
  const hg::Rect4 r =
      hg::rectToPixels({position_[0], position_[1], 0, 0}, hg::unitFromWord(units_), box.w, box.h);
  // The plot box and the offset in it count up from the bottom while device y counts down, so the
  // sum is taken from the device height: 400 high, box at 50, offset 100 gives 250.
  return {box.x + r[0], frame.deviceHeight() - (box.y + r[1])};
}

QTransform TextItem::placement(QPointF anchor) const {
  QTransform t = QTransform::fromTranslate(anchor.x(), anchor.y());
  // A positive angle turns clockwise in Qt's y-down coordinates, so the sign is reversed. Rotating
  // after the translation keeps the anchor as the fixed point.
  if (rotation_ != 0) t.rotate(-rotation_);
  return t;
}

QRectF TextItem::boxAround() const {
  const QRectF text(left_, top_, block_.width(), block_.height());
  // The margin counts only when there is a background or a visible edge; plain text keeps its bare
  // block.
  if (!background_.isValid() && !(edge_.isValid() && edgeStyle_ != "none")) return text;
  return text.adjusted(-margin_, -margin_, margin_, margin_);
}

QRectF TextItem::boundsAt(QPointF anchor) const {
  if (block_.isEmpty()) return {};
  const double r = (highlighted_ ? kHighlightReach : 0) + edgeWidthPoints_ * 2 + 2;
  const QRectF drawn = boxAround() | block_.inkBox(QPointF(left_, top_), halign_);
  // The extra reach is added after the turn, so it is in device pixels on each side whatever the
  // rotation.
  return placement(anchor).mapRect(drawn).adjusted(-r, -r, r, r);
}

QRectF TextItem::bounds(const AxesFrame& frame) {
  return boundsAt(anchor(frame));
}

void TextItem::paint(PaintContext& ctx) {
  if (ctx.depth && units_ == "data") {
    // A text in the scene shows where nothing nearer covers its anchor.
    const DepthRaster::Point p =
        ctx.frame.projector().point(position_[0], position_[1], position_[2]);
    // One point decides for the whole text: it is drawn complete or not at all, even if other
    // parts of it are covered.
    if (ctx.hiddenInScene(p.x, p.y, p.depth)) return;
  }
  paintAt(ctx, anchor(ctx.frame));
}

void TextItem::paintAt(PaintContext& ctx, QPointF anchor) {
  if (block_.isEmpty()) return;
  QPainter& p = ctx.painter;
  const QTransform base = p.worldTransform();
  // The placement applies first and the painter's own transform after it, so a transform already
  // set by the caller still holds.
  p.setWorldTransform(placement(anchor) * base);
  const QRectF box = boxAround();
  if (background_.isValid()) {
    // As a path: a turned rectangle filled as one takes or leaves a pixel at the edge of the
    // part being painted that a whole drawing does not.
    QPainterPath path;
    path.addRect(box);
    p.fillPath(path, background_);
  }
  if (edge_.isValid() && edgeStyle_ != "none") {
    const LineStroke s =
        lineStroke(edgeStyle_, edgeWidthPoints_, ctx.frame.pixelsPerPoint(), edge_);
    strokeWithPen(p, QPolygonF(box), true, s.pen());
  }
  if (color_.isValid()) {
    p.setPen(color_);
    block_.draw(p, QPointF(left_, top_), halign_);
  }
  p.setWorldTransform(base);
  // The painter has its old transform back, so the box is mapped here instead. For a turned text
  // the result is the upright rectangle around the turned box.
  if (highlighted_) paintBoxHandles(ctx, placement(anchor).mapRect(box));
}

}  // namespace calvian::render
