/*
 * Turns a method's name or numeric code into the enum by exact comparison, with nullopt for
 * everything else, such as a lower-case name or the code 1.5.
 */
#include "calc/surface_method.h"

namespace calvian::calc {

std::optional<SurfaceMethod> surfaceMethodNamed(std::string_view name) {
  if (name == "TIN") return SurfaceMethod::Linear;
  if (name == "CUBICO") return SurfaceMethod::Cubic;
  if (name == "KRIGEADO") return SurfaceMethod::Kriging;
  return std::nullopt;
}

std::optional<SurfaceMethod> surfaceMethodCoded(double code) {
  if (code == 1) return SurfaceMethod::Cubic;
  if (code == 2) return SurfaceMethod::Kriging;
  if (code == 3) return SurfaceMethod::Linear;
  return std::nullopt;
}

}  // namespace calvian::calc
