/*
 * Supplies text sizes in pixels from the metric held by the world: an installed pointer wins, and
 * null falls back to the fixed one.
 */
#include "platform/graphics/text_metrics.h"

#include <algorithm>

#include "platform/graphics/world.h"

namespace calvian::hg {

namespace {

std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx; skipping them counts a two-byte "é" once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

TextSize FixedTextMetrics::measure(const std::vector<std::string>& lines, const Font& font) {
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, codePoints(l));
  // An empty list still takes one line's height.
  const double lineCount = static_cast<double>(std::max<std::size_t>(lines.size(), 1));
  return {0.6 * font.sizePixels * static_cast<double>(longest), 1.2 * font.sizePixels * lineCount};
}

TextMetrics& textMetrics() {
  World& w = world();
  return w.metrics ? *w.metrics : *w.fixedMetrics;
}

void installTextMetrics(TextMetrics* metrics) {
  world().metrics = metrics;
}

}  // namespace calvian::hg
