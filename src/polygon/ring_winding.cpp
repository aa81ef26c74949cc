/*
 * Finds a ring's direction from the exact turn at one extreme vertex, with the sign of a floating
 * area sum as fallback.
 */
#include "polygon/ring_winding.h"

namespace calvian::polygon::sweep {

bool counterClockwise(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  std::size_t m = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (x[i] < x[m] || (x[i] == x[m] && y[i] < y[m])) m = i;
  }
  const std::size_t prev = m == 0 ? n - 1 : m - 1, next = m + 1 == n ? 0 : m + 1;
  const int turn = sideOf(x[prev], y[prev], x[m], y[m], x[next], y[next]);
  // The leftmost vertex, lowest on ties, is a convex corner of a simple ring, so its turn gives
  // the direction.
  if (turn != 0) return turn > 0;
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    s += (x[i] - x[0]) * (y[j] - y[0]) - (x[j] - x[0]) * (y[i] - y[0]);
  }
  return s > 0;
}
}  // namespace calvian::polygon::sweep
