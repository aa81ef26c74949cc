#include "calc/triangulated_surface.h"

#include <cmath>

#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/value/error.h"

namespace calvian::calc {

TriangulatedSurface::TriangulatedSurface(const DataPoints& merged, SurfaceMethod method)
    : triangulation_(std::make_unique<num::Triangulation>(merged.x, merged.y)) {
  if (triangulation_->degenerate())
    throw Error("the data points cannot be triangulated: " + triangulation_->degenerateReason());
  if (method == SurfaceMethod::Cubic)
    kernel_ = std::make_unique<num::CubicInterpolant>(*triangulation_, merged.z);
  else if (method == SurfaceMethod::Linear)
    kernel_ = std::make_unique<num::LinearInterpolant>(*triangulation_, merged.z);
  else
    throw Error("a triangulated surface is linear or cubic");
  nearest_ = std::make_unique<num::NearestInterpolant>(merged.x, merged.y, merged.z);
}

TriangulatedSurface::~TriangulatedSurface() = default;

void TriangulatedSurface::fillGaps(std::vector<double>& z, std::span<const double> xq,
                                   std::span<const double> yq) const {
  for (std::size_t k = 0; k < z.size(); ++k)
    if (std::isnan(z[k])) z[k] = (*nearest_)(xq[k], yq[k]);
}

std::vector<double> TriangulatedSurface::onGrid(const Grid& grid) const {
  std::vector<double> z = kernel_->evaluateGrid(grid.x, grid.y);
  const std::size_t nx = grid.x.size();
  for (std::size_t k = 0; k < z.size(); ++k)
    if (std::isnan(z[k])) z[k] = (*nearest_)(grid.x[k % nx], grid.y[k / nx]);
  return z;
}

std::vector<double> TriangulatedSurface::at(std::span<const double> xq,
                                            std::span<const double> yq) const {
  std::vector<double> z = kernel_->evaluate(xq, yq);
  fillGaps(z, xq, yq);
  return z;
}

}  // namespace calvian::calc
