#pragma once

#include <optional>
#include <vector>

#include "dialogs/gui_handles.h"
#include "remote/volumenes_call_ws.h"

// The Estandar and Avanzado buttons of the volume window: the request gathered from the data
// points, the integration border, the preferences, the reference and the variogram; the call
// with both buttons held and the "watch" pointer; the status, the cut areas and the results.
namespace calvian::profiles {

enum class VolumeKind { Standard, Advanced };

// Arguments 11 to 15 of the request: a level (code 0, the points three zeros), the one-vertex
// lines with a height of the reference layer (code 1; the level 0 for the standard calculation,
// none for the advanced one), or with neither an empty level and no points. The advanced
// calculation with a level empties valoresPorDefecto.superficieDeReferencia.
struct VolumeReference {
  double codigoReferencia = 1;
  std::optional<double> NivelDeReferencia;
  std::vector<double> X, Y, Z;
};
VolumeReference volumeReference(VolumeKind kind);

// Whether a calculation of the window waits for its helper.
bool volumeCalculationWaiting();

// A press of either button.
void calcularVolumen(const dialogs::GuiHandles& handles, VolumeKind kind);

}  // namespace calvian::profiles
