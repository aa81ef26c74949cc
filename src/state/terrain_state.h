#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The terrain model's variables.
struct TerrainState {
  val::Value variograma;
  // The data border (a line, 0 for none), the hole patches of the model and the hole the
  // contour window shows (1-based).
  hg::Handle PoligonalPuntosDatoMDT = 0;
  hg::Handles Agujeros;
  int numAgujero = 0;
  // The explorer's cached model matrix; emptied when the data points change.
  val::Value matrixA;
};

TerrainState& terrainState();

}  // namespace calvian
