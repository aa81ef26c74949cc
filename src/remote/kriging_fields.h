#pragma once

#include <limits>
#include <string>

#include "remote/drift_codes.h"

namespace calvian::remote {

// The variogram fields a kriging request carries, as the callers take them from `variograma`.
struct KrigingFields {
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  double Sill = kNaN;
  double Rango = kNaN;
  double modelo = kNaN;
  double P = 0;
  DriftField Polin = std::string("monom   ");
  double r = kNaN;  // NaN: the model's default
  double b = kNaN;
};

}  // namespace calvian::remote
