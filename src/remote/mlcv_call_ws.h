#pragma once

#include <vector>

#include "platform/value/value.h"
#include "remote/credentials.h"

namespace calvian::remote {

// The fitted variogram: on failure `Sill` is the error line (a text) and the rest is empty;
// otherwise seven numbers, `Polin` turned back into its family name when it is a code 1 to 5.
struct VariogramFitAnswer {
  val::Value Sill, Range, model, P, Polin, r, b;

  bool failed() const { return Sill.isChar(); }
};

// Fits a variogram to the data points by the helper "tavrop_mlcv", among the models numbered in
// `modelos_a_considerar`.
VariogramFitAnswer mlcv_callWS(const Credentials& credentials, const std::vector<double>& X,
                               const std::vector<double>& Y, const std::vector<double>& Z,
                               const std::vector<double>& modelos_a_considerar);

// The program's entry to the fit: the error line as a text, or the record {Sill, Range, model,
// P, Polin, r, b}.
val::Value MLCV_remoto(const std::vector<double>& X, const std::vector<double>& Y,
                       const std::vector<double>& Z,
                       const std::vector<double>& modelos_a_considerar);

}  // namespace calvian::remote
