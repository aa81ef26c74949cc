/*
 * Answers height and error queries on a terrain surface through one of two engines. Each
 * constructor fills either kriging_ or triangulated_, and at and onGrid test kriging_ to pick the
 * path. The kriging path turns variances into standard deviations in fromKriging, while the
 * triangulated path pairs its heights with zeros.
 */
#include "calc/method_surface.h"

#include <cmath>

#include "calc/kriging_surface.h"
#include "calc/triangulated_surface.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

SurfaceValues fromKriging(KrigingEstimate estimate) {
  SurfaceValues v{std::move(estimate.z), std::move(estimate.variance)};
  // A variance below zero is raised to zero first, as its root would be NaN: -1e-12 gives 0, 0.25
  // gives 0.5.
  for (double& s : v.sigma) s = std::sqrt(std::max(s, 0.0));
  return v;
}

}  // namespace

MethodSurface::MethodSurface(const DataPoints& merged, SurfaceMethod method,
                             const std::optional<terrain::VariogramRecord>& variogram)
    : method_(method) {
  if (method == SurfaceMethod::Kriging) {
    if (!variogram) throw Error("kriging needs a variogram");
    kriging_ = std::make_unique<KrigingSurface>(merged, *variogram);
  } else {
    triangulated_ = std::make_unique<TriangulatedSurface>(merged, method);
  }
}

MethodSurface::MethodSurface(num::SharedCoordinates x, num::SharedCoordinates y, PackedNumbers z,
                             SurfaceMethod method)
    : method_(method),
      triangulated_(std::make_unique<TriangulatedSurface>(std::move(x), std::move(y), std::move(z),
                                                          method)) {}

// Defined here because the header only forward-declares the two surface classes, and unique_ptr
// needs the complete types to delete them.
MethodSurface::~MethodSurface() = default;

SurfaceValues MethodSurface::at(std::span<const double> xq, std::span<const double> yq,
                                const num::Progress& progress) const {
  if (kriging_) return fromKriging(kriging_->at(xq, yq, progress));
  SurfaceValues v;
  v.z = triangulated_->at(xq, yq);
  v.sigma.assign(v.z.size(), 0.0);
  return v;
}

SurfaceValues MethodSurface::onGrid(const Grid& grid, const num::Progress& progress) const {
  if (!kriging_) {
    SurfaceValues v;
    v.z = triangulated_->onGrid(grid);
    v.sigma.assign(v.z.size(), 0.0);
    return v;
  }
  std::vector<double> xq, yq;
  xq.reserve(grid.nodes());
  yq.reserve(grid.nodes());
  // With y in the outer loop, node (x[j], y[i]) lands at i * grid.x.size() + j, the row-major
  // order callers expect.
  for (double y : grid.y)
    for (double x : grid.x) {
      xq.push_back(x);
      yq.push_back(y);
    }
  return fromKriging(kriging_->at(xq, yq, progress));
}

}  // namespace calvian::calc
