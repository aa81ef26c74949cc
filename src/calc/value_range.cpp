#include "calc/value_range.h"

#include <cmath>
#include <string>

#include "calc/answer_writer.h"
#include "platform/value/error.h"

namespace calvian::calc {

void requireCoordinateInRange(double value, std::string_view field, std::size_t element) {
  if (std::fabs(value) > kLargestCoordinate && std::isfinite(value))
    throw Error("coordinates out of range: field \"" + std::string(field) + "\": element " +
                std::to_string(element) + " is " + formatAnswerNumber(value) +
                "; the calculations take coordinates and heights up to " +
                formatAnswerNumber(kLargestCoordinate) + " in size");
}

void requireCoordinatesInRange(std::span<const double> values, std::string_view field) {
  for (std::size_t i = 0; i < values.size(); ++i) requireCoordinateInRange(values[i], field, i + 1);
}

void requireFiniteResult(std::span<const double> values, std::string_view what) {
  for (double v : values)
    if (!std::isfinite(v))
      throw Error("the calculation gave " + std::string(what) +
                  " that is not a finite number: the data are beyond what it can compute");
}

}  // namespace calvian::calc
