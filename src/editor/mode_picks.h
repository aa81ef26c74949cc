#pragma once

#include <vector>

#include "platform/graphics/handle.h"

// The private state of modes whose previews the motion handler draws; each mode reaches its own
// through modeState<...>() (editor_modes.h).
namespace calvian::editor {

// The points picked so far for a spline: vertices, cumulative plan chord length at each, and one
// marker per point.
struct SplinePicks {
  std::vector<double> xx, yy, zz, s;
  hg::Handles handles;
};

// What the dimension and measuring previews measure: the direction in degrees and the length.
struct Measured {
  double angulo = 0;
  double distancia = 0;
};

}  // namespace calvian::editor
