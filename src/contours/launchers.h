#pragma once

#include <string>

#include "platform/graphics/handle.h"
#include "state/program_state.h"

// The actions that show a calculation window: a hint in the status line, the window's data
// controls brought up to date with the data points chosen earlier, then the window shown.
namespace calvian::contours {

struct LauncherRow {
  std::string action;   // "menucnivel"
  std::string hintKey;  // "LEYENDACNIVEL"
  hg::Handle ProgramState::*window = nullptr;
  std::string dataButton;  // the define button, "pushbutton10" or "pushbutton1"
};

// The data refresh of a window: when every data point still exists (soft-deleted ones do not),
// `seleccionados` is rebuilt from them, the define button reads "Redefinir" and the lamp shows
// whether all of them are highlighted (otherwise none is); when one is gone the data list is
// emptied, the button reads "Definir" and the lamp is hidden.
void refreshWindowData(hg::Handle window, const std::string& dataButton);

// The hint, the data refresh and showing the window.
void launch(const LauncherRow& row);

}  // namespace calvian::contours
