#pragma once

#include <string>

#include "platform/graphics/handle.h"

// The 3-D viewer window: made once, hidden, at start-up, with its axes DEMax, its Tools menu and
// the camera toolbar in orbit mode.
namespace calvian::viewer3d {

// "start" (also for an empty action) makes the window; "reubicoBotones" is its resize handler;
// anything else does nothing.
void mymenubar(const std::string& action = "start");
// The menus of the window; each item is kept in the window's application data "menuHandles"
// under the language key of its label.
void crearMenuDEM(hg::Handle DEMfig);
// The window title "<program> (<version>) - [<job>]".
void setearTitulo(const std::string& trabajo);

}  // namespace calvian::viewer3d
