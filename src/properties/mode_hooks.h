#pragma once

#include <functional>
#include <string>

// How the option windows change the main window's mode: the mouse handlers and pointer of the
// main window, and the end of a drawing mode. The drawing editor owns the end of a mode (it
// removes its rubber shapes and forgets a first corner); it sets its routine here, and until it
// has, the windows end the mode themselves as far as they know it.
namespace calvian::properties {

// Handler texts of the main window; a null member leaves that handler as it is.
struct MainWindowHandlers {
  const char* buttonDown = nullptr;
  const char* motion = nullptr;
  const char* buttonUp = nullptr;
};
// Sets the main window's handlers and its pointer (empty pointer: left as it is). Nothing
// happens while there is no main window.
void setMainWindowHandlers(const MainWindowHandlers& handlers, const std::string& pointer = "");

// valoresPorDefecto.pointer ("arrow" when it is missing).
std::string defaultPointer();

// The editor's routine that ends the current drawing mode. An empty function restores the
// windows' own ending (endDrawingModeHere).
void setEndDrawingMode(std::function<void()> routine);
// Ends the current drawing mode: the editor's routine when it has set one, else
// endDrawingModeHere.
void endDrawingMode();
// OpEnDibujo empty, the main window's motion handler "coords", release handler empty,
// button-press handler "k72down", pointer valoresPorDefecto.pointer, and
// LEYENDAtareaCulminada in the status line.
void endDrawingModeHere();

// Hides the explorer tooltip; nothing when there is none.
void hideExplorerTooltip();

}  // namespace calvian::properties
