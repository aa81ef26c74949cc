#pragma once

#include <string>

#include "platform/graphics/handle.h"

// The press handler of the drawing: the main window's WindowButtonDownFcn "k72down" and the
// press callback of every typed-value box. It traces the press on the console, resets the
// handlers on a right press and the pointer outside the view and dam modes, and runs the mode
// named by OpEnDibujo (see editor_modes.h); a name no mode answers to is reported on the console.
namespace calvian::editor {

void k72down();

// A press as k72down runs it, without its trace line: `hit` is the object under the pointer and
// `kind` the press kind ("normal", "alt", ...); the point is the plan's CurrentPoint. The release
// that ends a drag presses the plan so.
void dispatchPress(hg::Handle hit, const std::string& kind);

}  // namespace calvian::editor
