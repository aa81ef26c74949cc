/*
 * Reads a contour request field by field into a ContourRequest. The method comes first, since it
 * decides what the count check is told and whether variogram fields follow. The reads must keep
 * the order in which the request lists its fields.
 */
#include "calc/contour_request.h"

#include "calc/variogram_fields.h"

namespace calvian::calc {

ContourRequest readContourRequest(RequestReader& request, const PointCountCheck& check) {
  ContourRequest r;
  const std::string tipo = request.text("tipo");
  const std::optional<SurfaceMethod> method = surfaceMethodNamed(tipo);
  if (!method)
    throw RequestError("malformed request: field \"tipo\": unknown method \"" + inputExcerpt(tipo) +
                       "\" (TIN, CUBICO or KRIGEADO)");
  r.method = *method;
  if (check) check(r.method, request.nextCount("X"));
  r.points = readDataPoints(request);
  r.levels = request.vector("levels");
  // A list of 0, 10, 20 leaves 10, 20; the guard is needed because erasing from an empty vector is
  // undefined.
  if (!r.levels.empty()) r.levels.erase(r.levels.begin());
  const std::optional<double> detail = request.optionalNumber("detail");
  // A blank detail is refused here, whereas blank variogram numbers are passed on as empty
  // optionals for usableVariogram to deal with.
  if (!detail) throw RequestError("malformed request: field \"detail\": no value is given");
  r.detail = *detail;
  const RequestReader::TwoRows dentro = request.twoRows("dentro");
  r.boundaries = polygonBlockRings(dentro.first, dentro.second, "dentro");
  const RequestReader::TwoRows fuera = request.twoRows("fuera");
  r.holes = polygonBlockRings(fuera.first, fuera.second, "fuera");
  if (r.method == SurfaceMethod::Kriging) {
    VariogramFields f;
    f.Sill = request.optionalNumber("Sill");
    f.Range = request.optionalNumber("Rango");
    f.model = request.optionalNumber("modelo");
    f.P = request.optionalNumber("P");
    f.polinCode = request.optionalNumber("Polin");
    f.r = request.optionalNumber("r");
    f.b = request.optionalNumber("b");
    r.variogram = usableVariogram(f);
  }
  return r;
}

}  // namespace calvian::calc
