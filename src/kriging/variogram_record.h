#pragma once

#include <optional>
#include <string>

namespace calvian::terrain {

// The parameter r of a variogram that does not give one: the value a new job stores, and what
// the kriging matrix and the estimator both take when a record or a row of parameters lacks it.
inline constexpr double kDefaultVariogramR = 0.0;

// The variogram model of the terrain model, as the program keeps it (`variograma`).
struct VariogramRecord {
  double Sill = 1.0;
  double Range = 1.0;
  double model = 5;                // model number 1 to 15
  double P = 0;                    // drift degree; the kriging matrix supports 0 only
  std::string Polin = "monom   ";  // 8-character drift family name
  std::optional<double> b;         // shape parameter of models 7, 9, 11 to 15; 0 when missing
  std::optional<double> r;         // parameter of model 15; kDefaultVariogramR when missing
};

}  // namespace calvian::terrain
