#pragma once

#include <optional>
#include <string_view>

namespace calvian::calc {

// How a terrain surface is computed from the data points. The values are the method codes the
// program uses (`CNtipo`, `tipo` of the terrain-model record).
enum class SurfaceMethod {
  Cubic = 1,    // "CUBICO": Clough-Tocher cubic on the Delaunay triangulation
  Kriging = 2,  // "KRIGEADO": kriging with the request's variogram
  Linear = 3,   // "TIN": linear on the Delaunay triangulation
};

// The method of a name of the contour request ("TIN", "CUBICO", "KRIGEADO", exactly).
std::optional<SurfaceMethod> surfaceMethodNamed(std::string_view name);
// The method of a code 1, 2 or 3.
std::optional<SurfaceMethod> surfaceMethodCoded(double code);

inline double methodCode(SurfaceMethod m) {
  return static_cast<double>(static_cast<int>(m));
}

}  // namespace calvian::calc
