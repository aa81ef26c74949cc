#include "contours/contour_requests.h"

#include "remote/credentials.h"

namespace calvian::contours {

remote::ContourInputs contourInputs(const std::string& tipo, const ContourData& data) {
  remote::ContourInputs in;
  in.tipo = tipo;
  in.X = data.X;
  in.Y = data.Y;
  in.Z = data.Z;
  in.levels = data.levels;
  in.detail = data.detail;
  in.dentro = data.dentro;
  in.fuera = data.fuera;
  return in;
}

remote::ContourAnswer ISO_cubico(const ContourData& data) {
  return remote::callWS(remote::programCredentials(), contourInputs("CUBICO", data));
}

remote::ContourAnswer ISO_TINlineal(const ContourData& data) {
  return remote::callWS(remote::programCredentials(), contourInputs("TIN", data));
}

remote::ContourAnswer ISO_kriging(const ContourData& data, double Sill, double Range, double model,
                                  double P, const std::string& Polin, double r, double b) {
  remote::ContourInputs in = contourInputs("KRIGEADO", data);
  in.variogram.Sill = Sill;
  in.variogram.Rango = Range;
  in.variogram.modelo = model;
  in.variogram.P = P;
  in.variogram.Polin = Polin;
  in.variogram.r = r;
  in.variogram.b = b;
  return remote::callWS(remote::programCredentials(), in);
}

}  // namespace calvian::contours
