/*
 * Turns the volume helper's request into a VolumeRequest, reading the fields one after another, so
 * the sequence of reads must match the order in which they arrive. The mode, order and rule go
 * through given, which throws when they are absent; the variogram fields near the end go through
 * lenientNumber, which yields nullopt instead.
 */
#include "calc/volume_request.h"

#include <cmath>
#include <string>

namespace calvian::calc {

namespace {

std::optional<double> lenientNumber(RequestReader& request, std::string_view field) {
  if (request.atEnd()) return std::nullopt;
  try {
    return request.optionalNumber(field);
  } catch (const RequestError&) {
    return std::nullopt;
  }
}

double given(RequestReader& request, std::string_view field) {
  const std::optional<double> value = request.optionalNumber(field);
  if (!value || std::isnan(*value))
    throw RequestError("malformed request: field \"" + std::string(field) +
                       "\": no value is given");
  return *value;
}

}  // namespace

VolumeRequest readVolumeRequest(RequestReader& request) {
  VolumeRequest r;
  const double mode = given(request, "mode");
  // Testing the double before the cast refuses 1.5, which the cast would turn into 1.
  if (mode != 1 && mode != 2)
    throw RequestError("malformed request: field \"mode\": 1 (standard) or 2 (advanced) expected");
  r.mode = static_cast<int>(mode);
  r.x = request.vector("xcn");
  r.y = request.vector("ycn");
  r.z = request.vector("zcn");
  r.method = request.optionalNumber("tipo").value_or(std::nan(""));
  r.regionX = request.vector("XI");
  r.regionY = request.vector("YI");
  r.order = given(request, "order");
  r.rule = given(request, "quadMethod");
  r.wantsCutAreas = request.optionalNumber("quiereDesmontes").value_or(0) != 0;
  r.detail = request.optionalNumber("detalle");
  // A missing code becomes NaN, which equals neither 0 nor 1, so referenceOf in the volume service
  // answers BadReference instead of assuming a level.
  r.referenceCode = request.optionalNumber("codigoReferencia").value_or(std::nan(""));
  r.level = request.optionalNumber("NivelDeReferencia");
  r.referenceX = request.vector("X");
  r.referenceY = request.vector("Y");
  r.referenceZ = request.vector("Z");
  r.variogram.Sill = lenientNumber(request, "Sill");
  r.variogram.Range = lenientNumber(request, "Rango");
  r.variogram.model = lenientNumber(request, "modelo");
  r.variogram.P = lenientNumber(request, "P");
  r.variogram.polinCode = lenientNumber(request, "Polin");
  // The origin of the variogram (linaje) follows, which nothing here depends on, then r and b.
  readTrailingShape(request, r.variogram, 3);
  return r;
}

}  // namespace calvian::calc
