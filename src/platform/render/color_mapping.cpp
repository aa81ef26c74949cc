/*
 * Turns colour values from the model into Qt colours, and data values into colormap entries.
 * Fractions from 0 to 1 become bytes through one shared rounding, so each route gives the same
 * colour for the same fractions.
 */
#include "platform/render/color_mapping.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

namespace calvian::render {

namespace {

int channel(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

QColor qcolor(const hg::Rgb& rgb) {
  return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

QColor qcolor(hg::Handle h, hg::PropId id) {
  const auto rgb = hg::colorOf(h, id);
  // No colour gives an invalid QColor, which paintAxes tests to fall back to the figure's colour.
  return rgb ? qcolor(*rgb) : QColor();
}

std::optional<QRgb> truecolor(double r, double g, double b) {
  if (std::isnan(r) || std::isnan(g) || std::isnan(b)) return std::nullopt;
  return qRgb(channel(r), channel(g), channel(b));
}

bool isTruecolor(const val::Value& cdata) {
  const auto& d = cdata.dims();
  return d.size() == 3 && d[2] == 3;
}

std::optional<QRgb> ColorMapping::indexed(double value, bool scaled) const {
  if (std::isnan(value) || colormap_.empty()) return std::nullopt;
  const auto m = static_cast<double>(colormap_.size());
  double index;
  if (scaled) {
    const double span = limits_[1] - limits_[0];
    // With 64 colours and limits 0 to 10, value 5 gives index 32; value 10 gives 64, which the
    // clamp below brings to 63.
    index = span > 0 ? std::floor((value - limits_[0]) / span * m) : 0;
  } else {
    // Unscaled values count from 1, so 1 picks the first colour.
    index = std::floor(value) - 1;
  }
  // Clamping while still a double keeps huge or infinite values from overflowing the cast to an
  // index.
  index = std::clamp(index, 0.0, m - 1);
  return colormap_[static_cast<std::size_t>(index)];
}

std::vector<QRgb> colormapOf(hg::Handle figure) {
  const hg::StoredValue map = hg::valueRef(figure, hg::prop::Colormap);
  std::vector<QRgb> out;
  if (!map->isNumeric() || map->numel() == 0 || map->numel() % 3 != 0) return out;
  const std::size_t rows = map->rows();
  out.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i)
    out.push_back(
        qRgb(channel(map->number(i, 0)), channel(map->number(i, 1)), channel(map->number(i, 2))));
  return out;
}

std::array<double, 2> colorLimitsOf(hg::Handle axes) {
  const val::Value lim = hg::get(axes, hg::prop::CLim);
  return {lim.number(0), lim.number(1)};
}

}  // namespace calvian::render
