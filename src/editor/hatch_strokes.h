#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/xy_data.h"

namespace calvian::editor {

// What hatching needs of the axes it draws into: the size of its position in points, its limits
// and whether each axis is logarithmic.
struct HatchView {
  double widthPoints = 0;
  double heightPoints = 0;
  std::array<double, 2> xlim{0, 1};
  std::array<double, 2> ylim{0, 1};
  bool xlog = false;
  bool ylog = false;
};

// The hatch segments that fill the outline made of `outlines` (the vertex lists of the outline
// objects, in order), as one vertex list in data coordinates with two vertices per segment and a
// NaN after each: [xa xb NaN xc xd NaN ...]. The lines run at angleDegrees counter-clockwise from
// the screen's horizontal and lie `step` points apart on the screen; line 0 passes through the
// mean of the outline's vertices. Every object is closed back to the first usable vertex of the
// first object; NaN vertices are dropped. Crossings are paired along each line in order of the
// line number, then of the position along it.
// A hatch of more than kMostHatchStrokes segments (an outline many screens wide hatched at a
// deep zoom, a spacing of a fraction of a point) is refused before any is made: it would take
// minutes and gigabytes to make, draw, save and export, for lines no screen can tell apart.
XYData hatchStrokes(const std::vector<XYData>& outlines, double angleDegrees, double step,
                    const HatchView& view);

inline constexpr std::size_t kMostHatchStrokes = 200'000;

// What hatchStrokes throws for a hatch denser than kMostHatchStrokes.
class HatchTooDense : public std::runtime_error {
 public:
  explicit HatchTooDense(double strokes)
      : std::runtime_error("the hatch would need too many lines"), strokes_(strokes) {}
  double strokes() const { return strokes_; }

 private:
  double strokes_;
};

// A colour given as text, split as hatching reads it: when the text holds a colour letter of
// "wyrgbcmk", `color` is its colour letters in order (else the text unchanged); when the other
// characters spell "-.", "--", "-" or ":", they become `style` (else the given style stays).
struct ColorText {
  std::string color;
  std::string style;
};
ColorText splitColorText(const std::string& text, const std::string& style);

}  // namespace calvian::editor
