#pragma once

#include <array>
#include <vector>

#include "calc/grid_rule.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc {

// The triangles a volume is integrated over before they are clipped to the region: vertices and
// counter-clockwise triangles of vertex indices. Neighbouring triangles share whole edges.
struct IntegrationMesh {
  std::vector<double> x, y;
  std::vector<std::array<int, 3>> triangles;
};

// The triangles of the data triangulation (integration rule 1).
IntegrationMesh triangulationMesh(const num::Triangulation& triangulation);

// The cells of a grid, each split into two triangles along its diagonal from the lower left to
// the upper right corner (integration rule 2).
IntegrationMesh gridMesh(const Grid& grid);

}  // namespace calvian::calc
