/*
 * Measures text with Qt's font metrics: the widest line's advance gives the width, and the line
 * spacing times the number of lines gives the height.
 */
#include "platform/render/qt_text_metrics.h"

#include <QFontMetricsF>

#include "platform/render/text_block.h"

namespace calvian::render {

hg::TextSize QtTextMetrics::measure(const std::vector<std::string>& lines, const hg::Font& font) {
  const QFontMetricsF fm(qfont(font));
  double width = 0;
  for (const std::string& l : lines)
    width = std::max(width, fm.horizontalAdvance(QString::fromStdString(l)));
  // No lines count as one, so an empty text still has a line's height.
  const double count = static_cast<double>(std::max<std::size_t>(lines.size(), 1));
  return {width, fm.lineSpacing() * count};
}

hg::TextSize QtTextMetrics::characterUnit() {
  const QFontMetricsF fm(qfont(hg::Font{}));
  return {fm.horizontalAdvance(QLatin1Char('x')), fm.lineSpacing()};
}

}  // namespace calvian::render
