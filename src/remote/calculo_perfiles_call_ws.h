#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/numeric/contour_matrix.h"
#include "platform/value/value.h"
#include "remote/credentials.h"
#include "remote/drift_codes.h"

namespace calvian::remote {

// What the profile calculation sends: the trace vertices, the data points, the method (1 cubic,
// 2 kriging, 3 TIN), the sampling step, the data polygon and the holes as marker blocks (the
// single column [123456; 0] when there is none) and the variogram, closed by its r and b (NaN:
// the model's default). The reference profile sends 1234 for the four variogram numbers and the
// text "1234" for `Polin`.
struct ProfileInputs {
  std::vector<double> xcn, ycn, X, Y, Z;
  double tipo = 3;
  double paso = 1;
  num::ContourMatrix dentro, fuera;
  double Sill = 1234, Rango = 1234, modelo = 1234, P = 1234;
  DriftField Polin = std::string("1234");
  double r = std::numeric_limits<double>::quiet_NaN();
  double b = std::numeric_limits<double>::quiet_NaN();
};

// The profile: on failure `news` and `errMSG` are the error line and `newz`, `sigmaNewz` are
// empty. Otherwise the stations, the heights (NaN off the data) and their kriging standard
// deviations, each exactly the block the helper sent (an empty block as an empty array of its
// size), and `errMSG` the status text: "OK", "No hay suficientes datos en calculoPerfiles" or
// "Error interno: tipo desconocido".
struct ProfileAnswer {
  val::Value news, newz, sigmaNewz;
  std::string errMSG;

  bool failed() const { return news.isChar(); }
};

// One terrain profile by the helper "tavrop-perfiles".
ProfileAnswer calculoPerfiles_callWS(const Credentials& credentials, const ProfileInputs& inputs);

// The request bytes of calculoPerfiles_callWS.
std::string calculoPerfilesRequest(const Credentials& credentials, const ProfileInputs& inputs);

// The status text of a profile status code.
std::string profileStatusText(const val::Value& code);

}  // namespace calvian::remote
