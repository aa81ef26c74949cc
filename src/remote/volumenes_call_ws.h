#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"
#include "remote/credentials.h"
#include "remote/drift_codes.h"

namespace calvian::remote {

// What the volume calculation sends: the data points, the method (1 cubic, 2 kriging, 3 TIN),
// the border of the integration region, the integration order and rule, whether the cut areas
// are wanted, the grid detail, the reference (`codigoReferencia` 0: the level
// `NivelDeReferencia`; 1: the surface of the points X, Y, Z) and the variogram.
struct VolumeInputs {
  std::vector<double> xcn, ycn, zcn;
  double tipo = 3;
  std::vector<double> XI, YI;
  double order = 1;
  double quadMethod = 1;
  double quiereDesmontes = 0;
  double detalle = 20;
  double codigoReferencia = 0;
  std::optional<double> NivelDeReferencia;
  std::vector<double> X, Y, Z;
  double Sill = 0, Rango = 0, modelo = 0, P = 0;
  DriftField Polin = std::string("monom   ");
  std::string linaje;
  // The variogram's shape parameters, which close the request; NaN: the model's default.
  double r = std::numeric_limits<double>::quiet_NaN();
  double b = std::numeric_limits<double>::quiet_NaN();
};

// The answer: `errText` the status text ("No problem" when all went well), or the error line,
// or an error text for a status the table does not know (the matrices are then empty); the
// matrices as the helper sent their blocks, empty ones as the empty array.
struct VolumeAnswer {
  std::string errText;
  val::Value SingleVolEstimate, Vols, VolEstimate, stdVolEstimate, CSdesmontes;
};

// The standard calculation (volume and cut) and the advanced one (with bounds and standard
// deviations), both by the helper "tavrop-volumenes".
VolumeAnswer volumenes_estandar_callWS(const Credentials& credentials, const VolumeInputs& inputs);
VolumeAnswer volumenes_avanzado_callWS(const Credentials& credentials, const VolumeInputs& inputs);

// The request bytes of either client.
enum class VolumeMode { Standard = 1, Advanced = 2 };
std::string volumeRequest(VolumeMode mode, const Credentials& credentials,
                          const VolumeInputs& inputs);

// The status text of a status number 1 to 10; nullopt for any other value.
std::optional<std::string> volumeStatusText(double status);

}  // namespace calvian::remote
