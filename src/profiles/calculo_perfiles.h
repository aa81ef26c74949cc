#pragma once

#include <string>
#include <vector>

#include "remote/calculo_perfiles_call_ws.h"

// The profile request: the front end over the calculation client, and the request that the
// profile window makes of its data points, data polygon, holes and variogram.
namespace calvian::profiles {

// One profile by the helper, with the program's credentials.
remote::ProfileAnswer calculoPerfiles(const remote::ProfileInputs& inputs);

// The data points that still count (soft-deleted ones do not); false when there are none or
// one of them is gone.
bool readDataPoints(std::vector<double>& X, std::vector<double>& Y, std::vector<double>& Z);

// The data polygon and the holes as blocks with the header [123456; n]; [123456; 0] for none.
num::ContourMatrix boundaryBlock();
num::ContourMatrix holesBlock();

// The polynomial code of a drift family name, by prefix ("monom", "hermite", "tcheb",
// "legendre", "laguerre"); 1 for any other value.
double polynomialCode(const val::Value& polin);

// The variogram of the request; the default one of the data is built and stored when the
// program's variogram has no Range (the return says so).
bool ensureVariogram(const std::vector<double>& X, const std::vector<double>& Y,
                     const std::vector<double>& Z);

// The request for a trace with the program's method, step, blocks and variogram.
remote::ProfileInputs profileInputs(const std::vector<double>& xcn, const std::vector<double>& ycn,
                                    std::vector<double> X, std::vector<double> Y,
                                    std::vector<double> Z, double tipo, double paso);

}  // namespace calvian::profiles
