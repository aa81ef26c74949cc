#pragma once

#include <QColor>
#include <array>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/prop_id.h"
#include "platform/value/value.h"

namespace calvian::render {

// The colour of a model RGB triple.
QColor qcolor(const hg::Rgb& rgb);
// The colour of a colour property: invalid for a word ("none", "flat", ...).
QColor qcolor(hg::Handle h, hg::PropId id);

// Turns colour data (CData) into colours through the figure's colour map and the axes' colour
// limits, as images, patches and surfaces do.
class ColorMapping {
 public:
  ColorMapping() = default;
  ColorMapping(std::vector<QRgb> colormap, std::array<double, 2> limits)
      : colormap_(std::move(colormap)), limits_(limits) {}

  // The colour of a value: scaled between the colour limits, or a 1-based colour map index
  // (clamped to the map). NaN gives no colour.
  std::optional<QRgb> indexed(double value, bool scaled) const;
  const std::array<double, 2>& limits() const { return limits_; }
  const std::vector<QRgb>& colormap() const { return colormap_; }

 private:
  std::vector<QRgb> colormap_;
  std::array<double, 2> limits_{0, 1};
};

// The colour of a truecolour triple in 0..1 (clamped); no colour when one is NaN.
std::optional<QRgb> truecolor(double r, double g, double b);

// True for CData holding a colour per element (m x n x 3, or 1 x n x 3 per face).
bool isTruecolor(const val::Value& cdata);

// The colour map of a figure.
std::vector<QRgb> colormapOf(hg::Handle figure);
// The colour limits of an axes: its CLim as the model gives it (in automatic mode the range of
// the scaled colour data of its visible children).
std::array<double, 2> colorLimitsOf(hg::Handle axes);

}  // namespace calvian::render
