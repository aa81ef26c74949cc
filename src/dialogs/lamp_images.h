#pragma once

#include "platform/value/value.h"

namespace calvian::dialogs {

// The on and off pictures of the layer list's rows (height x width x 3, red, green, blue).
struct LampImages {
  val::Value on;
  val::Value off;
};

// Reads the pictures `lamparitaON` and `lamparitaOFF` of the icon record `IMAGENES` from
// botones.mat in the program's share folder, afresh at every call. Throws Error naming what is
// missing when the file cannot be read or lacks the pictures.
LampImages loadLampImages();

}  // namespace calvian::dialogs
