#pragma once

#include <string>
#include <vector>

#include "platform/numeric/contour_matrix.h"
#include "remote/call_ws.h"

// The contour requests of the three interpolation methods: each hands its arguments unchanged
// to the contour client with its method name ("CUBICO", "KRIGEADO", "TIN") and the program's
// credentials, and returns the client's answer unchanged (a failure is the error text in `cs`).
namespace calvian::contours {

struct ContourData {
  std::vector<double> X, Y, Z, levels;
  double detail = 20;
  num::ContourMatrix dentro, fuera;
};

remote::ContourAnswer ISO_cubico(const ContourData& data);
remote::ContourAnswer ISO_TINlineal(const ContourData& data);
// Sill, Range, model, P, Polin, r, b of the variogram, in this order.
remote::ContourAnswer ISO_kriging(const ContourData& data, double Sill, double Range, double model,
                                  double P, const std::string& Polin, double r, double b);

// The inputs of a request of one method, as sent.
remote::ContourInputs contourInputs(const std::string& tipo, const ContourData& data);

}  // namespace calvian::contours
