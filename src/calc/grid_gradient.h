#pragma once

#include <span>
#include <vector>

#include "calc/grid_rule.h"

namespace calvian::calc {

// The gradient (dz/dx, dz/dy) of a grid surface at its nodes, row-major like the grid: central
// differences inside, one-sided differences at the grid's edges and next to NaN nodes; NaN
// where a node has no usable neighbour along an axis.
struct GridGradient {
  std::vector<double> gx, gy;
};
GridGradient gridGradient(const Grid& grid, std::span<const double> z);

// Slope in percent, 100·|∇z|.
double slopePercent(double gx, double gy);
// Azimuth of steepest descent in degrees clockwise from +y, in [0, 360); 0 on flat ground.
double descentAzimuth(double gx, double gy);

}  // namespace calvian::calc
