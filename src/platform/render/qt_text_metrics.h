#pragma once

#include "platform/graphics/text_metrics.h"

namespace calvian::render {

// Text measures from the real fonts (QFontMetricsF), with the same fonts and line layout the
// renderer draws with, so a text's Extent is where its glyphs are. Installed by main and by tests
// that want real fonts (hg::installTextMetrics); needs a QGuiApplication.
class QtTextMetrics : public hg::TextMetrics {
 public:
  hg::TextSize measure(const std::vector<std::string>& lines, const hg::Font& font) override;
  // The width of 'x' and the line height of the default font of the program.
  hg::TextSize characterUnit() override;
};

}  // namespace calvian::render
