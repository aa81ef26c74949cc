#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/numeric/triangulation.h"

namespace calvian::num {

// Estimated gradient (dz/dx, dz/dy) at every input point of the triangulation: a weighted
// least-squares quadratic through the point's value and those of its nearest neighbours among
// the first two rings of Delaunay neighbours (Renka-Cline weights, which keep the one-sided
// stencils along the hull well behaved), falling back to a plane when the neighbours cannot fix
// a quadratic. Exact for data sampled from any quadratic. Points that belong to no triangle get
// a zero gradient.
std::vector<std::array<double, 2>> estimateGradients(const Triangulation& triangulation,
                                                     std::span<const double> z);

}  // namespace calvian::num
