#pragma once

#include <memory>
#include <span>
#include <vector>

#include "calc/data_points.h"
#include "calc/grid_rule.h"
#include "calc/surface_method.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/scattered_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc {

// The surfaces on the Delaunay triangulation of the (merged) data points, as the terrain window
// grids them: linear ("TIN") or Clough-Tocher cubic ("CUBICO") inside the hull, and where that
// leaves a gap, the height of the nearest data point. Masking to the model area is the
// caller's. Throws calvian::Error when the points cannot be triangulated (fewer than three
// distinct positions, or all on one line).
class TriangulatedSurface {
 public:
  TriangulatedSurface(const DataPoints& merged, SurfaceMethod method);
  ~TriangulatedSurface();

  // Heights at the grid nodes, row-major.
  std::vector<double> onGrid(const Grid& grid) const;
  // Heights at the points (xq[k], yq[k]).
  std::vector<double> at(std::span<const double> xq, std::span<const double> yq) const;

 private:
  void fillGaps(std::vector<double>& z, std::span<const double> xq,
                std::span<const double> yq) const;

  std::unique_ptr<num::Triangulation> triangulation_;
  std::unique_ptr<num::ScatteredInterpolant> kernel_;
  std::unique_ptr<num::NearestInterpolant> nearest_;
};

}  // namespace calvian::calc
