#include "editor/terrain_height.h"

#include <cmath>

#include "kriging/explorer_caches.h"
#include "state/drawing_state.h"

namespace calvian::editor {

std::optional<double> terrainHeightAt(double x, double y) {
  const DataRows& data = drawingState().puntosDatoMDT;
  if (data.size() < 3) return std::nullopt;
  // Kept between presses: the surface is built again only when the model's points change.
  static terrain::ExplorerCaches surface;
  surface.useData(data.column(0), data.column(1), data.column(2));
  if (!surface.insideHull(x, y)) return std::nullopt;
  const double z = surface.interpolated(x, y, "linear");
  if (!std::isfinite(z)) return std::nullopt;
  return z;
}

}  // namespace calvian::editor
