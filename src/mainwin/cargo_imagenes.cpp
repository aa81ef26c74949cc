/*
 * Loads the button pictures and toolbar definitions from botones.mat, leaving a field empty when
 * its variable is absent.
 */
#include "mainwin/cargo_imagenes.h"

#include <filesystem>

#include "platform/graphics/console.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"

namespace calvian {

ImagenesFile cargo_imagenes() {
  ImagenesFile result;
  const std::filesystem::path folder = val::shareDir();
  const std::filesystem::path file = folder / "botones.mat";
  // With an error code, a failed file query counts as a missing file instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    hg::consoleLine("En " + folder.string() + " no existe el archivo botones.mat");
    return result;
  }
  const val::MatVariables vars = val::loadMat(file);
  result.found = true;
  if (const val::Value* v = val::findVariable(vars, "IMAGENES")) result.IMAGENES = *v;
  // The variables count from 1 and the array from 0, so botonera1 lands in botonera[0].
  for (int k = 0; k < 6; ++k)
    if (const val::Value* v = val::findVariable(vars, "botonera" + std::to_string(k + 1)))
      result.botonera[k] = *v;
  return result;
}

}  // namespace calvian
