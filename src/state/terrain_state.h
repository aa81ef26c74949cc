#pragma once

#include <vector>

#include "platform/value/value.h"

namespace calvian {

// The terrain model's variables: the variogram record of the job, the border of the data
// (a line, 0 for none) and the holes of the model (patches).
struct TerrainState {
  val::Value variograma;
  double PoligonalPuntosDatoMDT = 0;
  std::vector<double> Agujeros;
};

TerrainState& terrainState();

}  // namespace calvian
