#pragma once

// The press handler of the drawing: the main window's WindowButtonDownFcn "k72down" and the
// press callback of every typed-value box. It traces the press on the console, resets the
// handlers on a right press and the pointer outside the view and dam modes, and runs the mode
// named by OpEnDibujo (see editor_modes.h); a name no mode answers to is reported on the console.
namespace calvian::editor {

void k72down();

}  // namespace calvian::editor
