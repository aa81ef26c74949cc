#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "state/program_lived.h"

namespace calvian {

// The variables of the drawing-option windows and of the windows that read them.
struct PropertiesState {
  // The second icon record (the layout of IMAGENES): the pictures of the explorer styles
  // Xplorer1 to Xplorer3. Loaded by the first window that needs it.
  val::Value IMG;
  // The marker chooser while it is open: the fourteen marker codes and their buttons, in chooser
  // order, and the code currently chosen.
  std::vector<std::string> opciones;
  hg::Handles botones;
  std::string Marker;
};

// Made afresh at every start of the program.
inline PropertiesState& propertiesState() {
  return programLived<PropertiesState>();
}

}  // namespace calvian
