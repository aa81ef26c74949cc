#pragma once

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

// Reads and checks the request; throws RequestError for a malformed one and calvian::Error for
// an unusable variogram.
ContourRequest readContourRequest(RequestReader& request);

}  // namespace calvian::calc
