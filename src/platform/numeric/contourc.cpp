/*
 * Contours a whole grid by feeding its rows in order to a stream, reporting progress along the
 * way.
 */
#include "platform/numeric/contourc.h"

#include <algorithm>
#include <string>

#include "platform/numeric/contour_stream.h"
#include "platform/value/error.h"

namespace calvian::num {

ContourMatrix contourc(std::span<const double> x, std::span<const double> y,
                       std::span<const double> z, std::span<const double> levels,
                       const Progress& progress) {
  // The row spans cut below rely on this, as subspan past the end is undefined.
  if (z.size() != x.size() * y.size()) {
    throw Error("contourc: the grid has " + std::to_string(z.size()) + " values for " +
                std::to_string(y.size()) + " rows and " + std::to_string(x.size()) + " columns");
  }
  ContourStream stream(x, levels);
  const std::size_t nx = x.size();
  // At least 1, since the loop divides by it; 250 rows give 2, so 125 reports.
  const std::size_t every = std::max<std::size_t>(1, y.size() / 100);
  for (std::size_t i = 0; i < y.size(); ++i) {
    stream.addRow(y[i], z.subspan(i * nx, nx));
    if (progress && (i + 1) % every == 0) progress(static_cast<double>(i + 1) / y.size());
  }
  ContourMatrix out = stream.finish();
  // Comes after the open lines are closed, and even with zero rows.
  if (progress) progress(1.0);
  return out;
}

}  // namespace calvian::num
