#pragma once

#include <string>
#include <vector>

#include "platform/numeric/contour_matrix.h"
#include "platform/value/strided_column.h"
#include "platform/value/value.h"
#include "remote/credentials.h"
#include "remote/kriging_fields.h"

namespace calvian::remote {

// What the contour builders send: the method "TIN", "CUBICO" or "KRIGEADO", the data points,
// the level list (its first element a placeholder), the grid detail, the model boundary and
// holes in contour-matrix layout (empty when there are none) and, for "KRIGEADO" only, the
// variogram. The data points are the caller's own columns (lists, or the columns of a table of
// rows), read during the call and not copied: a survey's millions of coordinates are held once.
struct ContourInputs {
  std::string tipo;
  val::StridedColumn X, Y, Z;
  std::vector<double> levels;
  double detail = 20;
  num::ContourMatrix dentro, fuera;
  KrigingFields variogram;
};

// The answer. On failure `cs` is the error line (a text) and everything else is empty.
// Otherwise: `cs` the contour matrix, `cnivel` the levels as the helper sends them, `mdt` the
// terrain-model record (see terrain_model_record.h); for "KRIGEADO" also the contours of the
// kriging standard error `Csigma` with their levels `errlevel`, and the slope arrows `body`,
// `heads`, `markers`, each a record {values (rows x, y), color "", linespec "-"}. An empty
// answer block gives the empty array.
struct ContourAnswer {
  val::Value cs, cnivel, mdt, Csigma, errlevel, body, heads, markers;

  bool failed() const { return cs.isChar(); }
};

// Contour lines and the terrain grid by the helper "tavrop".
ContourAnswer callWS(const Credentials& credentials, const ContourInputs& inputs);

// The request bytes of callWS.
std::string callWSRequest(const Credentials& credentials, const ContourInputs& inputs);

}  // namespace calvian::remote
