#pragma once

#include <array>
#include <optional>
#include <string>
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
  // The terrain-model window's reference mesh in the 3-D axes (0 for none), and the view the
  // more-detail button saved for the drawings after it (none until its first press).
  hg::Handle Hmesh = 0;
  struct SavedView {
    double AZ = 0, EL = 0, CameraViewAngle = 0;
    std::array<double, 3> CameraPosition{}, CameraTarget{}, CameraUpVector{};
    std::string DEMaxVisible = "on";
    double radiobuttonValue = 1;
  };
  std::optional<SavedView> AZ;
  double EL = 0;
};

TerrainState& terrainState();

}  // namespace calvian
