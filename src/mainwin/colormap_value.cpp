/*
 * Repacks the rows of a colour map into column order, so that all reds come first, then all
 * greens, then all blues.
 */
#include "mainwin/colormap_value.h"

#include "platform/numeric/colormaps.h"

namespace calvian {

val::Value colormapValue(std::string_view name, std::size_t m) {
  const auto rows = num::colormap(name, m);
  std::vector<double> columnMajor(rows.size() * 3);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < 3; ++c) columnMajor[i + rows.size() * c] = rows[i][c];
  return val::Value::matrix(rows.size(), 3, std::move(columnMajor));
}

}  // namespace calvian
