/*
 * Computes a ring's signed area by adding up the trapezoids between its edges and the x axis.
 */
#include "polygon/sparea.h"

#include <cstddef>

#include "platform/value/error.h"

namespace calvian::polygon {

double sparea(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw Error("X and Y must be the same size.");
  const std::size_t n = x.size();
  double sum = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = k + 1 == n ? 0 : k + 1;
    // Twice the trapezoid's area; a counter-clockwise unit square sums to -2, giving -1.
    sum += (x[j] - x[k]) * (y[j] + y[k]);
  }
  return sum / 2.0;
}

}  // namespace calvian::polygon
