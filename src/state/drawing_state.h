#pragma once

#include <array>
#include <vector>

#include "platform/graphics/handle.h"

namespace calvian {

// The job's drawing: the selected data points as rows [x y z owner], the objects owning the
// terrain-model data points, one visibility flag per layer, the extent of the data.
struct DrawingState {
  std::vector<std::array<double, 4>> seleccionados;
  hg::Handles puntosDatoMDT;
  // The labels of the selected points' heights, identifiers or comments.
  hg::Handles verDatosPuntos;
  std::vector<double> layersVisibles{1.0};
  std::array<double, 2> RangoValoresX{-1, 20};
  std::array<double, 2> RangoValoresY{-1, 20};
};

DrawingState& drawingState();

}  // namespace calvian
