/*
 * Computes summary statistics in plain passes over the caller's values. NaN spreads through the
 * mean into the standard deviation, while minimum and maximum share one scan that skips it.
 */
#include "platform/numeric/stats.h"

#include <cmath>
#include <limits>

namespace calvian::num {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class Better>
std::optional<Extremum> extremum(std::span<const double> values, Better better) {
  if (values.empty()) return std::nullopt;
  std::optional<Extremum> best;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (std::isnan(v)) continue;
    // The comparison is strict, so a later equal value does not replace the first.
    if (!best || better(v, best->value)) best = Extremum{v, i};
  }
  // Empty input has already returned, so no best here means that every value was NaN.
  if (!best) return Extremum{kNaN, 0};
  return best;
}

}  // namespace

double mean(std::span<const double> values) {
  if (values.empty()) return kNaN;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double standardDeviation(std::span<const double> values) {
  const std::size_t n = values.size();
  if (n == 0) return kNaN;
  const double m = mean(values);
  // Comes before the n == 1 case so that a lone NaN gives NaN, not 0.
  if (std::isnan(m)) return kNaN;
  if (n == 1) return 0.0;
  double sum = 0;
  for (double v : values) sum += (v - m) * (v - m);
  // For 2, 4, 6 the mean is 4 and the sum 8, giving sqrt(8 / 2) = 2.
  return std::sqrt(sum / static_cast<double>(n - 1));
}

std::optional<Extremum> minimum(std::span<const double> values) {
  return extremum(values, [](double a, double b) { return a < b; });
}

std::optional<Extremum> maximum(std::span<const double> values) {
  return extremum(values, [](double a, double b) { return a > b; });
}

}  // namespace calvian::num
