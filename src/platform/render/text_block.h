#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <string>
#include <vector>

#include "platform/graphics/text_metrics.h"

class QPainter;

namespace calvian::render {

// The Qt font of a model font. Sizes are whole pixels, so text measures and draws alike on
// every device.
QFont qfont(const hg::Font& font);

// Lines of text laid out in one font, ready to be drawn many times: the measures that the
// model's text extents use (widest line; one line spacing per line) and the prepared glyph runs.
class TextBlock {
 public:
  TextBlock() = default;
  TextBlock(const std::vector<std::string>& lines, const QFont& font);

  double width() const { return width_; }
  double height() const { return height_; }
  double ascent() const { return ascent_; }
  double lineSpacing() const { return lineSpacing_; }
  bool isEmpty() const { return lines_.empty(); }
  const QFont& font() const { return font_; }

  // Draws the lines top-down from the block's top-left corner, each aligned within the block's
  // width: -1 left, 0 centre, 1 right.
  void draw(QPainter& painter, QPointF topLeft, int align) const;
  // What draw paints may reach past the block's box: a glyph's ink passes its advance or the
  // line's height (an overhang, a tall descender). The box around the glyphs' outlines drawn by
  // draw(painter, topLeft, align); their smoothed edges reach a pixel further.
  QRectF inkBox(QPointF topLeft, int align) const;

 private:
  QFont font_;
  std::vector<QStaticText> lines_;
  std::vector<double> widths_;
  std::vector<QRectF> inks_;  // each line's glyphs, from its start on the baseline

  // Where line i is drawn from (its top-left corner).
  QPointF lineAt(std::size_t i, QPointF topLeft, int align) const;
  double width_ = 0, height_ = 0, ascent_ = 0, lineSpacing_ = 0;
};

}  // namespace calvian::render
