#pragma once

#include <functional>
#include <span>
#include <vector>

#include "calc/integration_mesh.h"
#include "calc/integration_region.h"
#include "platform/numeric/progress.h"

namespace calvian::calc {

// d = terrain height − reference height at points (x[k], y[k]).
using HeightDifference =
    std::function<std::vector<double>(std::span<const double> x, std::span<const double> y)>;

// The integrals of d over the region and what the cut areas and the error estimate need.
struct VolumeIntegral {
  double volume = 0;   // ∫_R d dA
  double cut = 0;      // ∫_R max(d, 0) dA
  double area = 0;     // area of R as the integration saw it
  double cutArea = 0;  // area of the parts of R where the linear d of the triangles is >= 0
  // The integration points and the area each stands for (its weight).
  std::vector<double> x, y, weight;
  // d at the mesh vertices of the triangles that meet R; NaN at the other vertices.
  std::vector<double> vertexDifference;
};

// Integrates d over R on the mesh: each mesh triangle is clipped to R, each clipped piece is
// split along the zero line of the linear interpolant of d at the triangle's corners, each part
// is cut into triangles, and each of those is integrated with the symmetric rule of the degree
// (1, 2, 5 or 7). Results do not depend on the number of threads.
VolumeIntegral integrateVolume(const IntegrationRegion& region, const IntegrationMesh& mesh,
                               const HeightDifference& difference, int degree,
                               const num::Progress& progress = {});

}  // namespace calvian::calc
