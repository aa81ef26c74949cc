#pragma once

#include <QFont>
#include <QPointF>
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

 private:
  QFont font_;
  std::vector<QStaticText> lines_;
  std::vector<double> widths_;
  double width_ = 0, height_ = 0, ascent_ = 0, lineSpacing_ = 0;
};

}  // namespace calvian::render
