/*
 * Differentiates a gridded surface at its nodes and turns gradients into slope and downhill
 * direction. Rows and columns go through one derivative routine that sees the values through an
 * accessor, and NaN passes on to the results.
 */
#include "calc/grid_gradient.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Derivative along one axis at position k of n values reached by `at`, spaced by the
// coordinates `c`.
template <class At>
double derivative(std::size_t k, std::size_t n, std::span<const double> c, At at) {
  // The index is tested first, so the accessor is not called beyond either end of the axis.
  const bool before = k > 0 && !std::isnan(at(k - 1));
  const bool after = k + 1 < n && !std::isnan(at(k + 1));
  if (std::isnan(at(k))) return kNaN;
  if (before && after) return (at(k + 1) - at(k - 1)) / (c[k + 1] - c[k - 1]);
  if (after) return (at(k + 1) - at(k)) / (c[k + 1] - c[k]);
  if (before) return (at(k) - at(k - 1)) / (c[k] - c[k - 1]);
  return kNaN;
}

}  // namespace

GridGradient gridGradient(const Grid& grid, std::span<const double> z) {
  const std::size_t nx = grid.x.size(), ny = grid.y.size();
  GridGradient g{std::vector<double>(nx * ny), std::vector<double>(nx * ny)};
  for (std::size_t i = 0; i < ny; ++i)
    for (std::size_t j = 0; j < nx; ++j) {
      g.gx[i * nx + j] = derivative(j, nx, grid.x, [&](std::size_t c) { return z[i * nx + c]; });
      g.gy[i * nx + j] = derivative(i, ny, grid.y, [&](std::size_t r) { return z[r * nx + j]; });
    }
  return g;
}

double slopePercent(double gx, double gy) {
  return 100 * std::hypot(gx, gy);
}

double descentAzimuth(double gx, double gy) {
  if (std::isnan(gx) || std::isnan(gy)) return kNaN;
  if (gx == 0 && gy == 0) return 0;
  // Swapped arguments measure the angle clockwise from +y, and the minus signs point downhill. A
  // surface rising towards +x (gx = 1, gy = 0) gives -90, hence 270.
  double degrees = std::atan2(-gx, -gy) * (180 / std::numbers::pi);
  if (degrees < 0) degrees += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
  if (degrees >= 360) degrees -= 360;
  return degrees;
}

}  // namespace calvian::calc
