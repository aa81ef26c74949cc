#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/numeric/scattered_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num {

// Cubic interpolation on the triangles: the Clough-Tocher macro-element (each triangle split at
// its centroid into three cubic pieces), C1 across all edges, with gradients at the data points
// estimated by `estimateGradients`. Reproduces quadratic data exactly and data points' values;
// NaN outside the convex hull. The triangulation must outlive the interpolant.
class CubicInterpolant : public ScatteredInterpolant {
 public:
  CubicInterpolant(const Triangulation& triangulation, std::span<const double> z);

  // The value and the gradient (z, dz/dx, dz/dy) of triangle t's element at the barycentric
  // weights (in the order of `Triangulation::triangle`). Weights outside [0, 1] extrapolate the
  // piece of the element that the smallest weight selects.
  std::array<double, 3> valueAndGradient(int t, const std::array<double, 3>& weights) const;

 protected:
  double valueAt(double x, double y, int& cursor) const override;
  void valuesAlongRow(std::span<const double> xg, double y, double* out) const override;

 private:
  struct Piece;
  // The Bezier ordinates of triangle t's macro-element, per vertex i: the value, the ordinates
  // towards the next and the previous vertex and towards the centroid, the middle one of the
  // edge i -> i+1, the one next to the centroid; and the centroid's.
  struct Ordinates {
    double f[3], toNext[3], toPrev[3], toCentre[3], edgeMid[3], nearCentre[3];
    double centre;
  };
  Ordinates ordinatesOf(int t) const;
  // Triangle t's ordinates from this thread's table of recently used ones.
  const Ordinates& recentOrdinates(int t) const;
  static Piece pieceFrom(const Ordinates& o, const std::array<double, 3>& weights);
  Piece pieceOf(int t, const std::array<double, 3>& weights) const;

  const Triangulation& tri_;
  std::vector<double> z_;
  std::vector<std::array<double, 2>> gradients_;
  std::uint64_t serial_;  // tells this interpolant's cached ordinates from another's
};

}  // namespace calvian::num
