/*
 * Sorts copies of the data points by abscissa, then finds the segment for each query by binary
 * search and interpolates within it. All checks on the data come before the first query is
 * answered.
 */
#include "platform/numeric/interp1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/value/error.h"

namespace calvian::num {

std::vector<double> interp1(std::span<const double> x, std::span<const double> y,
                            std::span<const double> xi, Extrapolation extrapolation) {
  if (x.size() != y.size()) throw Error("interp1: x and y must have the same length");
  if (x.size() < 2) throw Error("interp1: at least two data points are needed");
  std::vector<std::size_t> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return x[a] < x[b]; });
  std::vector<double> xs(x.size()), ys(x.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    xs[k] = x[order[k]];
    ys[k] = y[order[k]];
    if (!std::isfinite(xs[k])) throw Error("interp1: the abscissae must be finite");
    // Sorting has made equal abscissae neighbours, so this finds every repeat; one let through
    // would give a segment of zero width to divide by.
    if (k > 0 && xs[k] == xs[k - 1]) throw Error("interp1: the abscissae must be distinct");
  }
  const std::size_t n = xs.size();
  std::vector<double> out(xi.size());
  for (std::size_t i = 0; i < xi.size(); ++i) {
    const double q = xi[i];
    if (std::isnan(q) ||
        (extrapolation == Extrapolation::None && (q < xs.front() || q > xs.back()))) {
      out[i] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    // Segment k spans [xs[k], xs[k+1]]; the end segments serve beyond the data.
    std::size_t k = std::upper_bound(xs.begin(), xs.end(), q) - xs.begin();
    // With n = 4, a query below the data goes from 0 to segment 0, and one at or beyond the last
    // abscissa from 4 to segment 2, so k + 1 stays in range.
    k = std::clamp<std::size_t>(k, 1, n - 1) - 1;
    if (q == xs[k]) {
      out[i] = ys[k];
    } else if (q == xs[k + 1]) {
      out[i] = ys[k + 1];
    } else {
      const double t = (q - xs[k]) / (xs[k + 1] - xs[k]);
      out[i] = ys[k] + t * (ys[k + 1] - ys[k]);
    }
  }
  return out;
}

}  // namespace calvian::num
