/*
 * Turns a model font into a Qt font and lays out lines of text once, so that later draws only
 * place prepared glyph runs. The constructor fills parallel lists with one entry per line, along
 * with the measures of the whole block. Drawing and the ink box both take their positions from
 * lineAt, so the two agree for the same corner and alignment.
 */
#include "platform/render/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace calvian::render {

QFont qfont(const hg::Font& f) {
  QFont font(QString::fromStdString(f.name));
  // A text deep in a zoom may be far larger than the window: beyond a million pixels every size
  // draws the same (clipped) picture, and the pixel count stays within an int.
  constexpr double kLargestPixels = 1e6;
  // Non-finite sizes are settled before the clamp, which would let a NaN through to the integer
  // conversion: +inf gives the largest size, NaN and -inf give 1. A size of 0.3 also becomes 1,
  // since Qt needs a positive pixel size.
  const double px = std::isfinite(f.sizePixels) ? std::clamp(f.sizePixels, 1.0, kLargestPixels)
                                                : (f.sizePixels > 0 ? kLargestPixels : 1.0);
  font.setPixelSize(static_cast<int>(std::lround(px)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  return font;
}

TextBlock::TextBlock(const std::vector<std::string>& lines, const QFont& font) : font_(font) {
  const QFontMetricsF fm(font_);
  lineSpacing_ = fm.lineSpacing();
  ascent_ = fm.ascent();
  for (const std::string& l : lines) {
    const QString text = QString::fromStdString(l);
    QStaticText st(text);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), font_);
    lines_.push_back(std::move(st));
    widths_.push_back(fm.horizontalAdvance(text));
    inks_.push_back(fm.boundingRect(text));
    width_ = std::max(width_, widths_.back());
  }
  // An empty list still measures one line high, although isEmpty() is true for it.
  height_ = lineSpacing_ * static_cast<double>(std::max<std::size_t>(lines.size(), 1));
}

QPointF TextBlock::lineAt(std::size_t i, QPointF topLeft, int align) const {
  // Not negative, as width_ is the widest line's: beside a line of 100, one of 60 starts 40
  // further right when right-aligned, 20 when centred.
  const double slack = width_ - widths_[i];
  return {topLeft.x() + (align < 0    ? 0
                         : align == 0 ? slack / 2
                                      : slack),
          topLeft.y() + static_cast<double>(i) * lineSpacing_};
}

void TextBlock::draw(QPainter& painter, QPointF topLeft, int align) const {
  painter.setFont(font_);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    painter.drawStaticText(lineAt(i, topLeft, align), lines_[i]);
}

QRectF TextBlock::inkBox(QPointF topLeft, int align) const {
  QRectF box;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (inks_[i].isEmpty()) continue;
    // The ink is measured from the baseline but lineAt gives the line's top, hence the shift down
    // by the ascent.
    box |= inks_[i].translated(lineAt(i, topLeft, align) + QPointF(0, ascent_));
  }
  return box;
}

}  // namespace calvian::render
