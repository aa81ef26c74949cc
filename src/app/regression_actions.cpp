#include "app/regression_actions.h"

#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "remote/regression_lines.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

void setMethodAndDraw(double method) {
  programState().valoresPorDefecto.setField("RegresionesTipo", Value(method));
  k72("dibujarRegresion");
}

// The method of the main window's control tagged 'tipoRegresion', when there is one.
void setearTipoRegresion() {
  const hg::Handle fig = programState().fig;
  if (hg::ishandle(fig))
    for (hg::Handle c : hg::findall(fig, hg::Query().tag("tipoRegresion"))) {
      programState().valoresPorDefecto.setField("RegresionesTipo", hg::get(c, "Value"));
      break;
    }
  k72("dibujarRegresion");
}

// A drawn line changes the drawing like any other new object.
void dibujarRegresion() {
  if (remote::dibujarRegresion() != 0) drawingChanged();
}

}  // namespace

void registerRegressionActions() {
  registerAction("setearTipoRegresion", setearTipoRegresion);
  for (int method = 1; method <= 3; ++method)
    registerAction("setearRegresionTipo" + std::to_string(method),
                   [method] { setMethodAndDraw(method); });
  registerAction("dibujarRegresion", dibujarRegresion);
}

}  // namespace calvian
