#pragma once

#include <functional>
#include <string>

#include "dialogs/gui_handles.h"

// The contour window's variogram block: the estimate and specify choices, the model pop-up and
// the range and sill fields. Every change of the program's variogram empties the explorer's
// kriging matrix.
namespace calvian::contours {

using ControlCallback = std::function<void(hg::Handle, dialogs::GuiHandles&)>;

// Hands each callback of the block to `add` under its local name ("radiobutton7_Callback").
void addVariogramCallbacks(const std::function<void(std::string, ControlCallback)>& add);

// A reopened job whose data points came back: its saved variogram is shown as the typed one
// (model, range and sill, "specify" chosen), and Calculate and the drop buttons follow the rule.
void showSavedVariogram();

}  // namespace calvian::contours
