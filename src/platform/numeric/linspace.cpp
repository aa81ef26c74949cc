/*
 * Computes all but the last point by formula and stores b itself last, so n = 1 never divides by
 * zero.
 */
#include "platform/numeric/linspace.h"

namespace calvian::num {

std::vector<double> linspace(double a, double b, std::size_t n) {
  if (n == 0) return {};
  std::vector<double> out(n);
  const double span = b - a;
  const double divisor = static_cast<double>(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) out[k] = a + static_cast<double>(k) * span / divisor;
  out[n - 1] = b;
  return out;
}

}  // namespace calvian::num
