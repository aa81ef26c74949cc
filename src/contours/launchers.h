#pragma once

#include <functional>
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
  std::string dataButton;       // the define button, "pushbutton10" or "pushbutton1"
  std::string noDataControl;    // disabled while no data is chosen ("" for none)
  bool clearOperation = false;  // the drawing operation is ended first
  // The window's own steps before it is shown, and after.
  std::function<void(hg::Handle window)> beforeShow{}, afterShow{};
};

// The data refresh of a window: when every data point still exists (soft-deleted ones do not),
// `seleccionados` is rebuilt from them, the define button reads "Redefinir" and the lamp shows
// whether all of them are highlighted (otherwise none is); when one is gone the data list is
// emptied, the button reads "Definir", the lamp is hidden and the no-data control disabled.
void refreshWindowData(hg::Handle window, const std::string& dataButton,
                       const std::string& noDataControl = {});

// The hint, the data refresh, the window's own steps and showing the window.
void launch(const LauncherRow& row);

}  // namespace calvian::contours
