#pragma once

#include "platform/value/value.h"

namespace calvian {

// The terrain model's variables: the variogram record of the job.
struct TerrainState {
  val::Value variograma;
  // The explorer's cached model matrix; emptied when the data points change.
  val::Value matrixA;
};

TerrainState& terrainState();

}  // namespace calvian
