#pragma once

#include <optional>

// The height of the ground under a point of the plan, as the terrain model gives it.
namespace calvian::editor {

// The height of the terrain model at (x, y): the surface through the model's data points (linear
// between them) where the point lies inside their hull; nothing where there is no model or the
// point lies outside it.
std::optional<double> terrainHeightAt(double x, double y);

}  // namespace calvian::editor
