#pragma once

#include <array>

#include "kriging/mdt_grid.h"

// The model blanked outside the axes ranges: heights above the upper z limit or at or below the
// lower one, and whole columns (rows) whose x (y) is at or beyond either x (y) limit, become NaN.
namespace calvian::terrain {

Eigen::MatrixXd blankOutside(const MdtGrid& grid, const std::array<double, 2>& xlim,
                             const std::array<double, 2>& ylim, const std::array<double, 2>& zlim);

}  // namespace calvian::terrain
