#pragma once

#include <string>
#include <vector>

namespace calvian::hg {

// A font as the model knows it; the size is already in pixels.
struct Font {
  std::string name = "Helvetica";
  double sizePixels = 13.0;
  bool bold = false;
  bool italic = false;
};

struct TextSize {
  double width = 0;   // pixels
  double height = 0;  // pixels
};

// Measures texts, so that text extents and control extents are known as soon as objects exist.
// The program installs one backed by the real fonts; tests use FixedTextMetrics.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The box of the lines drawn in the font: the widest line and the height of all lines.
  virtual TextSize measure(const std::vector<std::string>& lines, const Font& font) = 0;
  // The size of one "characters" unit: the width of 'x' and the line height of the default
  // system font.
  virtual TextSize characterUnit() = 0;
};

// A deterministic metric: every character (UTF-8 code point) advances 0.6 of the font size,
// a line is 1.2 font sizes high, a "characters" unit is 5 x 13 pixels.
class FixedTextMetrics : public TextMetrics {
 public:
  TextSize measure(const std::vector<std::string>& lines, const Font& font) override;
  TextSize characterUnit() override { return {5.0, 13.0}; }
};

// The metric in use (FixedTextMetrics until one is installed). The installed object is not
// owned and must outlive its use; nullptr restores the fixed metric.
TextMetrics& textMetrics();
void installTextMetrics(TextMetrics* metrics);

}  // namespace calvian::hg
