#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "calc/data_points.h"
#include "calc/grid_rule.h"
#include "calc/packed_numbers.h"
#include "calc/surface_method.h"
#include "kriging/variogram_record.h"
#include "platform/numeric/progress.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc {

class KrigingSurface;
class TriangulatedSurface;

// Heights of a surface and their standard deviations: the kriging standard error for kriging,
// zero for the triangulated surfaces.
struct SurfaceValues {
  std::vector<double> z, sigma;
};

// The terrain surface of the (merged) data points by the method of a request: "TIN" and
// "CUBICO" on the triangulation (continued beyond its hull, see TriangulatedSurface),
// "KRIGEADO" with the
// request's variogram, which must then be given. Masking to the model area is the caller's.
// Throws calvian::Error when the surface cannot be built (too few or collinear points for a
// triangulation, an unsolvable kriging system).
class MethodSurface {
 public:
  MethodSurface(const DataPoints& merged, SurfaceMethod method,
                const std::optional<terrain::VariogramRecord>& variogram);
  // The surface of a triangulated method ("TIN", "CUBICO") whose triangulation lets go of the
  // plan positions once it has taken them in (see num::Triangulation), the heights packed until
  // it is done.
  MethodSurface(num::SharedCoordinates x, num::SharedCoordinates y, PackedNumbers z,
                SurfaceMethod method);
  ~MethodSurface();

  SurfaceMethod method() const { return method_; }
  // The triangulated surface of "TIN" and "CUBICO"; null for kriging.
  const TriangulatedSurface* triangulated() const { return triangulated_.get(); }
  // Values at the points (xq[k], yq[k]).
  SurfaceValues at(std::span<const double> xq, std::span<const double> yq,
                   const num::Progress& progress = {}) const;
  // Values at the grid nodes, row-major.
  SurfaceValues onGrid(const Grid& grid, const num::Progress& progress = {}) const;

 private:
  SurfaceMethod method_;
  std::unique_ptr<TriangulatedSurface> triangulated_;
  std::unique_ptr<KrigingSurface> kriging_;
};

}  // namespace calvian::calc
