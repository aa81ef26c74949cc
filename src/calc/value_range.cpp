/*
 * Checks numbers on their way into and out of the calculations, throwing an error that describes
 * the problem. For input, a parallel yes-or-no pass through allValues settles the usual case, and
 * a sequential scan runs only after a failure to name the first offending element.
 */
#include "calc/value_range.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/answer_writer.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

void requireCoordinateInRange(double value, std::string_view field, std::size_t element) {
  if (std::fabs(value) > kLargestCoordinate && std::isfinite(value))
    throw Error("coordinates out of range: field \"" + std::string(field) + "\": element " +
                std::to_string(element) + " is " + formatAnswerNumber(value) +
                "; the calculations take coordinates and heights up to " +
                formatAnswerNumber(kLargestCoordinate) + " in size");
}

bool allValues(std::span<const double> values, bool (*test)(double)) {
  constexpr std::size_t kStretch = 65536;
  // One flag per stretch, so 100000 values need two. The flags are char because vector<bool> packs
  // neighbours into shared words, which parallel writes would corrupt. Empty input has no
  // stretches and passes.
  std::vector<char> passed((values.size() + kStretch - 1) / kStretch, 1);
  num::parallelFor(passed.size(), [&](std::size_t s) {
    const auto begin = values.begin() + std::ptrdiff_t(s * kStretch);
    const auto end = values.begin() + std::ptrdiff_t(std::min(values.size(), (s + 1) * kStretch));
    passed[s] = std::all_of(begin, end, test);
  });
  return std::all_of(passed.begin(), passed.end(), [](char p) { return p != 0; });
}

void requireCoordinatesInRange(std::span<const double> values, std::string_view field) {
  // Looked at on all cores; the first value out of range, if any, is then found in order.
  if (allValues(values, [](double v) { return !(std::fabs(v) > kLargestCoordinate); })) return;
  // Infinity fails the quick test but passes the single-value check, so this scan can end without
  // throwing.
  for (std::size_t i = 0; i < values.size(); ++i) requireCoordinateInRange(values[i], field, i + 1);
}

void requireFiniteResult(std::span<const double> values, std::string_view what) {
  for (double v : values)
    if (!std::isfinite(v))
      throw Error("the calculation gave " + std::string(what) +
                  " that is not a finite number: the data are beyond what it can compute");
}

}  // namespace calvian::calc
