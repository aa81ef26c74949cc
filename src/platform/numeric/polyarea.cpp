/*
 * Sums, edge by edge, twice the signed area between the edge and the x axis; the unit square gives
 * 2 or -2 depending on its direction, so the absolute value halved is 1.
 */
#include "platform/numeric/polyarea.h"

#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {

double polyarea(std::span<const double> xv, std::span<const double> yv) {
  if (xv.size() != yv.size()) throw Error("polyarea: x and y have different lengths");
  const std::size_t n = xv.size();
  if (n < 3) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    sum += (xv[j] - xv[i]) * (yv[j] + yv[i]);
  }
  return std::abs(sum) / 2.0;
}

}  // namespace calvian::num
