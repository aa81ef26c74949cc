#pragma once

#include <vector>

#include "calc/grid_gradient.h"
#include "calc/grid_rule.h"
#include "calc/model_area.h"

namespace calvian::calc {

// Slope arrows over the model area, each record an m × 2 list of points (x, y), row-major, with
// one NaN row between pieces.
struct SlopeArrows {
  std::vector<double> bodies, heads, markers;
};

// Arrows on a lattice of about 15 nodes across the shorter side of A's box, at the nodes inside
// A; a box more than `mostAspect` times longer than its shorter side takes no more lattice nodes
// than a box `mostAspect` times longer than high (cellSide). Each body runs from its node along the
// azimuth of steepest descent, its length proportional to the slope there, 0.8 of the lattice
// spacing for the steepest node; each head is two barbs at ±25° from the tip, 0.3 of its body long,
// drawn as one piece barb-tip-barb. A node whose slope is below 1 % of the steepest gets a small
// cross instead. The gradient at a node is interpolated bilinearly from the grid's.
SlopeArrows slopeArrows(const ModelArea& area, const Grid& grid, const GridGradient& gradient,
                        double mostAspect);

}  // namespace calvian::calc
