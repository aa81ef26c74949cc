#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/dialog_names.h"
#include "dialogs/list_dialog_result.h"
#include "platform/graphics/object_api.h"

// The window the list dialogs share: a resizable modal window, its prompt lines, and the step that
// shows it and waits for the OK or Cancel button's outcome.
namespace calvian::dialogs {

// A hidden, resizable modal window `width` x `height` pixels, titled `name`, whose top-left
// corner stands where the default figure position has it; the close box deletes it. It carries
// the dialog's name.
hg::Handle listDialogWindow(DialogName dialog, const std::string& name, double width,
                            double height);

// The prompt lines above the list, left-aligned, at `position` (x, y, width, height in pixels).
void addListPrompt(hg::Handle window, const std::vector<std::string>& lines,
                   const std::array<double, 4>& position);

// Makes the controls scale with the window, shows it, waits until it closes and returns what the
// buttons left behind (nothing chosen and 0 when it was closed another way).
ListdlgResult showListDialog(hg::Handle window);

}  // namespace calvian::dialogs
