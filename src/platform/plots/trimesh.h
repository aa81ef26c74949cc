#pragma once

#include <array>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// A triangular mesh: the edges of triangles over given vertices, as one patch.
namespace calvian::plots {

// tri holds 0-based vertex indices; the patch gets them 1-based as Faces. Faces are not filled
// ("none") and the edges are black.
hg::Handle trimesh(hg::Handle ax, const std::vector<std::array<int, 3>>& tri,
                   const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z);

}  // namespace calvian::plots
