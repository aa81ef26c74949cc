#pragma once

#include <array>

#include "platform/graphics/handle.h"
#include "platform/plots/level_colors.h"

// The lit surface: a surface whose colour is the reflectance of the grid under one light far
// away, so that slopes facing the light are bright and the others dark.
namespace calvian::plots {

// The reflectance per node (row-major, as the grid's z): 0.55 ambient, 0.6 times the diffuse
// and 0.4 times the specular term (exponent 10, seen from the axes' view direction) for a light
// at the given azimuth and elevation in degrees. NaN where the height is NaN.
std::vector<double> reflectance(const GridData& grid, const std::array<double, 2>& light,
                                const std::array<double, 2>& viewAzEl);

// surfl: the surface coloured by that reflectance; light [42 34] by default.
hg::Handle surfl(hg::Handle ax, const GridData& grid,
                 const std::array<double, 2>& light = {42, 34});

}  // namespace calvian::plots
