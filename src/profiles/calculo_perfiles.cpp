/*
 * Gathers what a profile calculation needs and hands it to the remote client. Data points come
 * from the terrain model, the polygon and holes become blocks with a fixed header mark, and the
 * variogram is read from the shared terrain state. profileInputs reads that stored variogram
 * itself, so ensureVariogram has to run before it; otherwise missing fields are filled with the
 * constants given there. calculoPerfiles then sends the finished request with the program's
 * credentials.
 */
#include "profiles/calculo_perfiles.h"

#include <algorithm>
#include <array>
#include <optional>

#include "contours/dibujarcnivel.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "terrain/default_variogram.h"
#include "terrain/mdt_data.h"

namespace calvian::profiles {

using val::Value;

namespace {

// A block is a run of polygons, each a header column with the point count in second, followed by
// that many points. A lone column with 0 in first stands for no polygon and becomes the header
// 123456 with count 0.
num::ContourMatrix withProfileHeaders(num::ContourMatrix block) {
  if (block.columns() == 1 && block.first[0] == 0) return {{123456.0}, {0.0}};
  // Steps from header to header: a count of 4 at column 0 puts the next header at column 5. Only
  // headers are overwritten; the coordinates between them stay.
  for (std::size_t i = 0; i < block.columns(); i += static_cast<std::size_t>(block.second[i]) + 1)
    block.first[i] = 123456;
  return block;
}

// The fallback serves for a record that is no struct and for a field that is missing, not numeric
// or empty. Of a longer array only the first element counts.
double number(const Value& record, const char* field, double fallback) {
  const Value* v = record.isStruct() ? record.findField(field) : nullptr;
  return v && v->isNumeric() && v->numel() >= 1 ? v->number(0) : fallback;
}

}  // namespace

remote::ProfileAnswer calculoPerfiles(const remote::ProfileInputs& inputs) {
  return remote::calculoPerfiles_callWS(remote::programCredentials(), inputs);
}

bool readDataPoints(std::vector<double>& X, std::vector<double>& Y, std::vector<double>& Z) {
  // The points are moved out of this local copy. When it is empty the function returns before
  // touching X, Y and Z, so the caller's vectors keep their contents.
  terrain::DataPoints chosen = terrain::modelDataPoints();
  if (chosen.X.empty()) return false;
  X = std::move(chosen.X), Y = std::move(chosen.Y), Z = std::move(chosen.Z);
  return true;
}

num::ContourMatrix boundaryBlock() {
  const hg::Handle polygon = terrainState().PoligonalPuntosDatoMDT;
  // A zero handle becomes an empty list, so polygonBlock is not given 0 as if it were a polygon.
  return withProfileHeaders(contours::polygonBlock(polygon ? hg::Handles{polygon} : hg::Handles{}));
}

num::ContourMatrix holesBlock() {
  return withProfileHeaders(contours::polygonBlock(terrainState().Agujeros));
}

double polynomialCode(const Value& polin) {
  if (!polin.isChar()) return 1;
  // Trailing blanks are dropped because they would spoil the prefix test: "hermite " is no prefix
  // of "hermite".
  std::string name = polin.str();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The order is part of the result, since the code is the position plus one and the first match
  // wins: "l" gives 4 (legendre), "la" gives 5 (laguerre). The comparison is case-sensitive, and
  // an empty name matches nothing and gives 1.
  const std::array<const char*, 5> families = {"monom", "hermite", "tcheb", "legendre", "laguerre"};
  for (std::size_t i = 0; i < families.size(); ++i)
    if (!name.empty() && std::string(families[i]).rfind(name, 0) == 0)
      return static_cast<double>(i + 1);
  return 1;
}

bool ensureVariogram(const std::vector<double>& X, const std::vector<double>& Y,
                     const std::vector<double>& Z) {
  // A reference, so the assignment below replaces the variogram of the program and later requests
  // use it too.
  Value& v = terrainState().variograma;
  if (terrain::usableVariogram(v)) return false;
  v = terrain::defaultedVariogram(v, X, Y, Z);
  return true;
}

remote::ProfileInputs profileInputs(const std::vector<double>& xcn, const std::vector<double>& ycn,
                                    std::vector<double> X, std::vector<double> Y,
                                    std::vector<double> Z, double tipo, double paso) {
  const Value& v = terrainState().variograma;
  remote::ProfileInputs in;
  in.xcn = xcn, in.ycn = ycn;
  in.X = std::move(X), in.Y = std::move(Y), in.Z = std::move(Z);
  in.tipo = tipo;
  in.paso = paso;
  in.dentro = boundaryBlock();
  in.fuera = holesBlock();
  in.Sill = number(v, "Sill", 1);
  in.Rango = number(v, "Range", 1);
  in.modelo = number(v, "model", 4);
  in.P = number(v, "P", 0);
  // A variogram without this field passes a default value on, which ends as polynomial code 1.
  const Value* polin = v.isStruct() ? v.findField("Polin") : nullptr;
  in.Polin = polynomialCode(polin ? *polin : Value());
  in.r = number(v, "r", 0);
  in.b = number(v, "b", 0);
  return in;
}

}  // namespace calvian::profiles
