#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "calc/data_points.h"
#include "calc/grid_rule.h"
#include "calc/hull_border.h"
#include "calc/packed_numbers.h"
#include "calc/surface_method.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/scattered_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc {

// The surfaces on the Delaunay triangulation of the (merged) data points: linear ("TIN") or
// Clough-Tocher cubic ("CUBICO") inside the hull. Masking to the model area is the caller's.
// Throws calvian::Error when the points cannot be triangulated (fewer than three distinct
// positions, or all on one line).
class TriangulatedSurface {
 public:
  TriangulatedSurface(const DataPoints& merged, SurfaceMethod method);
  // The same surface of the plan positions *x, *y, which the triangulation lets go of once it
  // has taken them in (see num::Triangulation), and of the heights z, which wait packed until the
  // triangulation is done.
  TriangulatedSurface(num::SharedCoordinates x, num::SharedCoordinates y, PackedNumbers z,
                      SurfaceMethod method);
  ~TriangulatedSurface();

  // Heights at the grid nodes, row-major. Nodes outside the hull continue the surface: the
  // tangent plane of the surface at the nearest point of the hull's border, so that lines traced
  // through the cells across the border stay on the surface up to the border.
  std::vector<double> onGrid(const Grid& grid) const;
  // Heights at the points (xq[k], yq[k]); outside the hull the height of the nearest data point.
  std::vector<double> at(std::span<const double> xq, std::span<const double> yq) const;

  const num::Triangulation& triangulation() const { return *triangulation_; }
  // The heights of the points of the triangulation.
  std::span<const double> heights() const { return z_; }

 private:
  // The interpolation kernel of the method and the hull's border, on the triangulation made.
  void build(SurfaceMethod method);
  void fillGaps(std::vector<double>& z, std::span<const double> xq,
                std::span<const double> yq) const;
  // The surface's tangent plane at the nearest border point, evaluated at (x, y).
  double extended(double x, double y) const;

  std::unique_ptr<num::Triangulation> triangulation_;
  std::vector<double> z_;
  std::unique_ptr<num::ScatteredInterpolant> kernel_;
  const num::CubicInterpolant* cubic_ = nullptr;
  mutable std::once_flag nearestBuilt_;
  mutable std::unique_ptr<num::NearestInterpolant> nearest_;
  std::unique_ptr<HullBorder> border_;
};

}  // namespace calvian::calc
