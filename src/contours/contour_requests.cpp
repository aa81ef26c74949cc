/*
 * Builds the inputs of a contour request for each method and sends them with the program's
 * credentials. Callers go by name through a table, which must be filled by
 * registerContourRequests() before the first callContourRequest(). An entry replaced there takes
 * effect at the next call.
 */
#include "contours/contour_requests.h"

#include <map>

#include "platform/value/error.h"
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

// Starts from the inputs common to the three methods and adds the variogram, which the other two
// leave at its defaults.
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

namespace {

// Made at first use, so it exists whenever a registration comes. std::less<> lets find() take a
// string_view without building a string.
std::map<std::string, ContourRequest, std::less<>>& requests() {
  static std::map<std::string, ContourRequest, std::less<>> table;
  return table;
}

}  // namespace

// A name already in the table gets the new request, so running registerContourRequests() again
// undoes earlier replacements.
void registerContourRequest(std::string name, ContourRequest request) {
  requests()[std::move(name)] = std::move(request);
}

// The cubic and linear entries ignore the variogram; they take it only to fit the common
// signature.
void registerContourRequests() {
  registerContourRequest(
      "ISO_cubico", [](const ContourData& d, const VariogramFields&) { return ISO_cubico(d); });
  registerContourRequest("ISO_TINlineal", [](const ContourData& d, const VariogramFields&) {
    return ISO_TINlineal(d);
  });
  registerContourRequest("ISO_kriging", [](const ContourData& d, const VariogramFields& v) {
    return ISO_kriging(d, v.Sill, v.Range, v.model, v.P, v.Polin, v.r, v.b);
  });
}

remote::ContourAnswer callContourRequest(std::string_view name, const ContourData& data,
                                         const VariogramFields& variogram) {
  const auto it = requests().find(name);
  if (it == requests().end()) throw Error("There is no contour request " + std::string(name) + ".");
  return it->second(data, variogram);
}

}  // namespace calvian::contours
