#pragma once

#include <array>

#include "platform/value/value.h"

// The loader of botones.mat: every picture of the program's buttons and the definitions of the
// six toolbars of the main window. It reads the file on every call and keeps nothing.
namespace calvian {

struct ImagenesFile {
  // One field per picture (rows x columns x 3, values 0 to 1) and the field size [height width].
  val::Value IMAGENES;
  // botonera1 ... botonera6: cell arrays, one row per button (picture, callback, tooltip key,
  // and for toolbar 3 the key of the toolbar-2 button it belongs to).
  std::array<val::Value, 6> botonera;
  bool found = false;
};

// Reads botones.mat from the program's share folder. A missing file writes the console line
// "En <folder> no existe el archivo botones.mat" and gives empty results; an unreadable file
// throws Error.
ImagenesFile cargo_imagenes();

}  // namespace calvian
