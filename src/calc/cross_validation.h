#pragma once

#include <optional>

#include "calc/data_points.h"
#include "kriging/variogram_model.h"

namespace calvian::calc {

// Leave-one-out scores of ordinary kriging: each point estimated from all the others.
struct CrossValidation {
  double mse = 0;   // mean squared error
  double msse = 0;  // mean squared standardised error (error² / kriging variance)
};

// Leave-one-out cross-validation of ordinary kriging with the variogram, in closed form from
// one factorisation of the kriging system (the residual of point i is [Q·Z]ᵢ/Qᵢᵢ and its
// variance 1/Qᵢᵢ, Q the inverse of the system restricted to the data). The points must be
// distinct. nullopt when the system is singular for this variogram, or when a bounded variogram
// does not give a positive definite covariance of the points.
std::optional<CrossValidation> leaveOneOut(const DataPoints& points,
                                           const terrain::VariogramStructure& gamma);

}  // namespace calvian::calc
