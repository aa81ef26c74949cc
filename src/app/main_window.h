#pragma once

// The main window: its callbacks, menus, drawing axes, status line with the coordinate
// read-out, layer pop-up and toolbars, built hidden during the start-up.
namespace calvian {

// Builds the main window and stores its objects in the program state (fig, ax, infoHandle, xbox,
// ybox, frameXY, the toolbars). The window is left hidden; the start-up shows it.
void buildMainWindow();

// The layout of the main window for its current size ("reubicoBotones"): the toolbars and the
// layer pop-up stay anchored to the top-left corner at fixed pixel sizes, the drawing axes reach
// up to one pixel under toolbar 1 and keep equal scale, and the coordinate read-out fits its
// texts. Each part fails alone and silently.
void reubicoBotones();

}  // namespace calvian
