#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace calvian::num {

// Arithmetic mean; NaN for no values, NaN when any value is NaN.
double mean(std::span<const double> values);

// Sample standard deviation (normalised by n - 1, two passes); 0 for one value, NaN for none or
// when any value is NaN.
double standardDeviation(std::span<const double> values);

// A smallest or largest value and the index (0-based) of its first occurrence.
struct Extremum {
  double value = 0;
  std::size_t index = 0;
};

// The smallest value ignoring NaN, first index on ties. When every value is NaN: NaN at index 0.
// No values: nothing.
std::optional<Extremum> minimum(std::span<const double> values);
// The largest value, by the same rules.
std::optional<Extremum> maximum(std::span<const double> values);

}  // namespace calvian::num
