#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numeric/contour_matrix.h"
#include "platform/value/strided_column.h"
#include "remote/call_ws.h"

// The contour requests of the three interpolation methods: each hands its arguments unchanged
// to the contour client with its method name ("CUBICO", "KRIGEADO", "TIN") and the program's
// credentials, and returns the client's answer unchanged (a failure is the error text in `cs`).
namespace calvian::contours {

// The chosen points' coordinates are the caller's own columns (lists, or the columns of the
// choice's rows), read during the request.
struct ContourData {
  val::StridedColumn X, Y, Z;
  std::vector<double> levels;
  double detail = 20;
  num::ContourMatrix dentro, fuera;
};

remote::ContourAnswer ISO_cubico(const ContourData& data);
remote::ContourAnswer ISO_TINlineal(const ContourData& data);
// Sill, Range, model, P, Polin, r, b of the variogram, in this order.
remote::ContourAnswer ISO_kriging(const ContourData& data, double Sill, double Range, double model,
                                  double P, const std::string& Polin, double r, double b);

// The variogram fields a kriging request sends.
struct VariogramFields {
  double Sill = 1, Range = 1, model = 4, P = 0;
  std::string Polin = "monom   ";
  double r = 0, b = 0;
};

// The requests by name ("ISO_cubico", "ISO_kriging", "ISO_TINlineal"): the contour calculation
// calls its method's request through this table, so a request can be replaced by name.
using ContourRequest =
    std::function<remote::ContourAnswer(const ContourData&, const VariogramFields&)>;
void registerContourRequest(std::string name, ContourRequest request);
// Puts the three requests above in the table under their names.
void registerContourRequests();
// Calls the request of that name; throws Error for a name the table does not hold.
remote::ContourAnswer callContourRequest(std::string_view name, const ContourData& data,
                                         const VariogramFields& variogram);

// The inputs of a request of one method, as sent; they read the points of `data`, which must
// outlive them.
remote::ContourInputs contourInputs(const std::string& tipo, const ContourData& data);

}  // namespace calvian::contours
