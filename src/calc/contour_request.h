#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "calc/data_points.h"
#include "calc/polygon_blocks.h"
#include "calc/request_reader.h"
#include "calc/surface_method.h"
#include "kriging/variogram_record.h"

namespace calvian::calc {

// The request of the contour and terrain-grid helper: after the credentials, the method name,
// X, Y, Z, levels, detail, dentro, fuera and, for "KRIGEADO" only, Sill, Rango, modelo, P, the
// Polin code, r and b.
struct ContourRequest {
  SurfaceMethod method = SurfaceMethod::Linear;
  DataPoints points;
  // The requested levels, the placeholder that heads the client's list already dropped.
  std::vector<double> levels;
  double detail = 0;
  std::vector<Ring> boundaries, holes;
  std::optional<terrain::VariogramRecord> variogram;  // kriging only
};

// Called with the method and the number of data points the request announces, before the points
// are read; it may throw to refuse the request.
using PointCountCheck = std::function<void(SurfaceMethod method, std::size_t points)>;

// Reads and checks the request; throws RequestError for a malformed one and calvian::Error for
// an unusable variogram.
ContourRequest readContourRequest(RequestReader& request, const PointCountCheck& check = {});

}  // namespace calvian::calc
