#pragma once

#include "platform/value/value.h"

namespace calvian {

// The terrain model's variables: the variogram record of the job.
struct TerrainState {
  val::Value variograma;
};

TerrainState& terrainState();

}  // namespace calvian
