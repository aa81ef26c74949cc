#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace calvian::terrain {

// One structure of a variogram: model number 1 to 15, sill S, range R, shape parameter b
// (models 7 and 11 to 15) and the parameter r of model 15. Model 9 is the hole effect
// S·(1 − sin(h)/h).
//
// The same object evaluates the kriging matrix and the estimator's right-hand side, so both
// always see the same function. Every model is 0 at distance 0: a variogram vanishes at zero
// lag by definition, and the kriging system relies on it (a test point on a data point then
// gets that point's height with variance 0).
struct VariogramStructure {
  int model = 5;
  double S = 1.0;
  double R = 1.0;
  double b = 0.0;
  double r = 1.0;

  // γ at plan distance d >= 0.
  double operator()(double d) const;
  // gamma[i] += γ(d[i]) for i < count: the same numbers as operator(), with the model chosen
  // once for the whole run rather than per distance.
  void addTo(const double* d, double* gamma, std::size_t count) const;
  // dγ/dh at plan distance d > 0 (h = d / R); throws calvian::Error for models 9 to 15,
  // whose derivative is not available.
  double derivative(double d) const;
  // The normalised lag d / R (d itself for the nugget, which has no range).
  double lag(double d) const { return model == 1 ? d : d / R; }
};

// The model number of a value, or 0 when it is not one of 1 to 15 exactly.
int variogramModelNumber(double model);

// The model name table: row n (1 to 15) is the model number right-aligned in four characters,
// ": " and the name, blank-padded to 26 characters.
const std::array<std::string_view, 15>& variogramModelNames();

}  // namespace calvian::terrain
