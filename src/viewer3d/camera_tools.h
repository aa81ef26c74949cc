#pragma once

#include "platform/graphics/handle.h"

// The camera toolbar and context menu of the viewer window, and the one-time hint shown when a
// camera mode is first switched on.
namespace calvian::viewer3d {

// Builds the 21 tools (hidden, not saved with the window), starts the window's record with the
// toolbar fields and stores the tools in the window's application data "handles".
hg::Handle createToolbar(hg::Handle hfig);
// Pressed states and enable states from the record; installs the camera handlers while a mode
// is on.
void updateToolbar(hg::Handle hfig);
// The pressed and enable states of the mode and axis tools drawn from the record alone, which
// is the one record of the mode and the axis: the tool a press flipped shows the record again
// whatever became of the press.
void showToolbarState();
// Builds the context menu the first time, marks its items from the record and shows it at the
// pointer.
void postContextMenu(hg::Handle hfig, hg::Handle haxes);
void removeContextMenu(hg::Handle hfig);
// The hint about the aspect ratio, asked at most once per run. Returns whether it was shown.
bool showInfoDlg(hg::Handle haxes);

}  // namespace calvian::viewer3d
