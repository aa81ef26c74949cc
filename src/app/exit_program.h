#pragma once

// The action "salir" (menu exit, the main window's close box and its deletion): after the
// save-changes question it stops every program the run started and still at work (a converter,
// a helper), stores the main window's position and the preferences and closes every window of
// the program, which ends the run. Cancel keeps everything open.
namespace calvian {

void salir();

// Forgets that an exit is under way (a new start).
void resetExit();

}  // namespace calvian
