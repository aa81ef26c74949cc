/*
 * Builds the plain vertex and triangle lists for volume integration, either copied from a
 * triangulation or made by splitting grid cells.
 */
#include "calc/integration_mesh.h"

namespace calvian::calc {

IntegrationMesh triangulationMesh(const num::Triangulation& triangulation) {
  IntegrationMesh mesh;
  mesh.x.assign(triangulation.x().begin(), triangulation.x().end());
  mesh.y.assign(triangulation.y().begin(), triangulation.y().end());
  mesh.triangles.assign(triangulation.triangles().begin(), triangulation.triangles().end());
  return mesh;
}

IntegrationMesh gridMesh(const Grid& grid) {
  IntegrationMesh mesh;
  const std::size_t nx = grid.x.size(), ny = grid.y.size();
  mesh.x.reserve(grid.nodes());
  mesh.y.reserve(grid.nodes());
  for (double y : grid.y)
    for (double x : grid.x) {
      mesh.x.push_back(x);
      mesh.y.push_back(y);
    }
  // A single row or column has nodes but no cells; returning here also keeps nx - 1 and ny - 1
  // from wrapping around for an empty axis.
  if (nx < 2 || ny < 2) return mesh;
  mesh.triangles.reserve(2 * (nx - 1) * (ny - 1));
  for (std::size_t i = 0; i + 1 < ny; ++i)
    for (std::size_t j = 0; j + 1 < nx; ++j) {
      // Corners counter-clockwise from the lower left: with nx = 3 the first cell has a = 0, b =
      // 1, c = 4 and d = 3.
      const int a = int(i * nx + j), b = a + 1, c = int((i + 1) * nx + j + 1), d = c - 1;
      mesh.triangles.push_back({a, b, c});
      mesh.triangles.push_back({a, c, d});
    }
  return mesh;
}

}  // namespace calvian::calc
