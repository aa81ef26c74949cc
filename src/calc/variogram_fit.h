#pragma once

#include <optional>

#include "calc/empirical_variogram.h"
#include "kriging/variogram_model.h"

namespace calvian::calc {

// Whether a model of the kriging model table can be fitted here. All can but the logarithmic
// model 8, which falls with distance and so is no variogram.
bool isFittableModel(int model);

// A variogram model fitted to an empirical semivariogram.
struct FittedVariogram {
  terrain::VariogramStructure structure;  // model, sill S, range R, b, r
  double cost = 0;                        // weighted sum of squares at the fit
};

// Weighted least squares fit of one model to the empirical semivariogram, weights N(h)/γ(h)²,
// by Levenberg-Marquardt from the sill `sill0` and the range `range0`. Free parameters: the sill
// and range of every model (the range at most the largest distance between data points, which
// keeps an unbounded empirical variogram from driving sill and range to infinity together), the
// shape b of models 7 and 11 to 15 (models 7, 15 within their valid intervals), not the range of
// the nugget effect (no range) and of the power model (whose sill and range are one factor; the
// range stays at range0). Model 15 keeps r = 1. nullopt when the fit does not converge or the model
// cannot be fitted.
std::optional<FittedVariogram> fitVariogramModel(const EmpiricalVariogram& empirical, int model,
                                                 double sill0, double range0);

}  // namespace calvian::calc
