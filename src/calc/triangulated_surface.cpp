/*
 * Interpolates heights over a triangulation and supplies values where the kernel leaves NaN
 * outside the hull. Both constructors set up the triangulation and heights, then build adds the
 * kernel and the hull border. The two queries fill gaps differently: onGrid continues the tangent
 * plane from the border, whereas at takes the nearest data point's height.
 */
#include "calc/triangulated_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

TriangulatedSurface::TriangulatedSurface(const DataPoints& merged, SurfaceMethod method)
    : triangulation_(std::make_unique<num::Triangulation>(merged.x, merged.y)), z_(merged.z) {
  build(method);
}

// Members initialise in declaration order, so triangulation_ must stay declared before z_ for the
// heights to be unpacked only after triangulating.
TriangulatedSurface::TriangulatedSurface(num::SharedCoordinates x, num::SharedCoordinates y,
                                         PackedNumbers z, SurfaceMethod method)
    : triangulation_(std::make_unique<num::Triangulation>(std::move(x), std::move(y))),
      z_(unpackNumbers(std::move(z))) {
  build(method);
}

void TriangulatedSurface::build(SurfaceMethod method) {
  if (triangulation_->degenerate())
    throw Error("the data points cannot be triangulated: " + triangulation_->degenerateReason());
  if (method == SurfaceMethod::Cubic) {
    auto cubic = std::make_unique<num::CubicInterpolant>(*triangulation_, z_);
    // A non-owning pointer, taken before ownership moves to kernel_. It stays null for a linear
    // surface, which is how extended chooses its branch.
    cubic_ = cubic.get();
    kernel_ = std::move(cubic);
  } else if (method == SurfaceMethod::Linear) {
    kernel_ = std::make_unique<num::LinearInterpolant>(*triangulation_, z_);
  } else {
    throw Error("a triangulated surface is linear or cubic");
  }
  border_ = std::make_unique<HullBorder>(*triangulation_);
}

TriangulatedSurface::~TriangulatedSurface() = default;

void TriangulatedSurface::fillGaps(std::vector<double>& z, std::span<const double> xq,
                                   std::span<const double> yq) const {
  // The nearest-point index is built on the first query that falls outside the hull.
  if (std::none_of(z.begin(), z.end(), [](double v) { return std::isnan(v); })) return;
  // This const method can run on several threads at once; call_once lets one of them build the
  // shared index while the others wait.
  std::call_once(nearestBuilt_, [&] {
    nearest_ = std::make_unique<num::NearestInterpolant>(triangulation_->x(), triangulation_->y(),
                                                         std::span<const double>(z_));
  });
  for (std::size_t k = 0; k < z.size(); ++k)
    if (std::isnan(z[k])) z[k] = (*nearest_)(xq[k], yq[k]);
}

double TriangulatedSurface::extended(double x, double y) const {
  const HullBorder::Foot foot = border_->nearest(x, y);
  if (cubic_) {
    const auto [z, dx, dy] = cubic_->valueAndGradient(foot.triangle, foot.weights);
    return z + dx * (x - foot.x) + dy * (y - foot.y);
  }
  // The linear surface's plane over the boundary triangle.
  const auto& v = triangulation_->triangle(foot.triangle);
  const auto px = triangulation_->x();
  const auto py = triangulation_->y();
  // Two edge vectors from corner 0 give the plane's slopes by Cramer's rule. For corners (0,0,0),
  // (1,0,2) and (0,1,3), det is 1, dx is 2 and dy is 3.
  const double ux = px[v[1]] - px[v[0]], uy = py[v[1]] - py[v[0]], uz = z_[v[1]] - z_[v[0]];
  const double wx = px[v[2]] - px[v[0]], wy = py[v[2]] - py[v[0]], wz = z_[v[2]] - z_[v[0]];
  const double det = ux * wy - wx * uy;
  const double dx = (uz * wy - wz * uy) / det, dy = (ux * wz - wx * uz) / det;
  // The barycentric weights give the height at the foot itself; the slopes then carry it from
  // there to (x, y).
  double z = 0;
  for (int k = 0; k < 3; ++k) z += foot.weights[k] * z_[v[k]];
  return z + dx * (x - foot.x) + dy * (y - foot.y);
}

std::vector<double> TriangulatedSurface::onGrid(const Grid& grid) const {
  std::vector<double> z = kernel_->evaluateGrid(grid.x, grid.y);
  const std::size_t nx = grid.x.size();
  // A task handles one grid row and writes only entries i * nx to i * nx + nx - 1, so parallel
  // rows never share an element.
  num::parallelFor(grid.y.size(), [&](std::size_t i) {
    for (std::size_t j = 0; j < nx; ++j)
      if (std::isnan(z[i * nx + j])) z[i * nx + j] = extended(grid.x[j], grid.y[i]);
  });
  return z;
}

std::vector<double> TriangulatedSurface::at(std::span<const double> xq,
                                            std::span<const double> yq) const {
  std::vector<double> z = kernel_->evaluate(xq, yq);
  fillGaps(z, xq, yq);
  return z;
}

}  // namespace calvian::calc
