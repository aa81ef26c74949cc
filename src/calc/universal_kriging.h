#pragma once

#include <span>
#include <string_view>

#include "calc/data_points.h"
#include "calc/kriging_surface.h"
#include "kriging/variogram_model.h"
#include "platform/numeric/progress.h"

namespace calvian::calc {

// Universal kriging with a polynomial drift of degree P (1 to 4) of the family Polin: the
// bordered system [Γ F; Fᵀ 0] of the data is factorised once and solved for every estimate.
// The drift terms are evaluated on coordinates centred on the data and the estimated points and
// scaled to [-1, 1]; the
// drift space of a full polynomial family does not change under that map, so neither do the
// estimates, but the system stays well conditioned at survey coordinates. Throws calvian::Error
// when the system is singular (for example fewer data points than drift terms).
KrigingEstimate universalKriging(const DataPoints& points, const terrain::VariogramStructure& gamma,
                                 int P, std::string_view Polin, std::span<const double> xq,
                                 std::span<const double> yq, const num::Progress& progress);

}  // namespace calvian::calc
