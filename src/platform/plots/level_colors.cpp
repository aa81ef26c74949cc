/*
 * Converts grids to column-major matrix values, spreads contour levels over the heights and looks
 * up colours in the colormap of an axes' figure.
 */
#include "platform/plots/level_colors.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"

namespace calvian::plots {

using val::Value;

Value GridData::zValue() const {
  std::vector<double> column(z.size());
  // With ny = 2 and nx = 3, z[3] (row 1, column 0) lands in column[1].
  for (std::size_t i = 0; i < ny(); ++i)
    for (std::size_t j = 0; j < nx(); ++j) column[j * ny() + i] = z[i * nx() + j];
  return Value::matrix(ny(), nx(), column);
}

Value GridData::xValue() const {
  return Value::row(x);
}

Value GridData::yValue() const {
  return Value::matrix(y.size(), 1, y);
}

std::vector<double> autoLevels(std::span<const double> z, int n) {
  double lo = INFINITY, hi = -INFINITY;
  for (double v : z)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  std::vector<double> levels;
  // Without a finite height hi stays below lo, so this test catches that too.
  if (!(hi > lo) || n < 1) return levels;
  // Heights from 0 to 11 with n = 10 give 1, 2, ... 10.
  for (int k = 1; k <= n; ++k) levels.push_back(lo + (hi - lo) * k / (n + 1));
  return levels;
}

Value levelColor(hg::Handle ax, double value, double lo, double hi) {
  const Value map = hg::get(hg::figureOf(ax), "Colormap");
  const std::size_t m = map.rows();
  if (m == 0) return Value::row({0, 0, 0});
  const double t = hi > lo ? (value - lo) / (hi - lo) : 0.5;
  // With 64 rows t = 1 gives 64, which the clamp brings back to the last row, 63.
  const auto row = static_cast<std::size_t>(
      std::clamp(std::floor(t * static_cast<double>(m)), 0.0, static_cast<double>(m - 1)));
  return Value::row({map.number(row), map.number(row + m), map.number(row + 2 * m)});
}

}  // namespace calvian::plots
