#pragma once

#include <string>

namespace calvian {

// The folder in which the job dialogs open: the preference DirectorioTrabajos when it is still a
// folder, else the process's current folder, which then becomes the preference. The program
// never changes its current folder; the dialogs get this as their start folder.
std::string jobFolder();

// Stores the folder a dialog returned (without its trailing separator) as DirectorioTrabajos.
void rememberJobFolder(const std::string& folder);

// The main window's pointer handlers of the idle program: motion "coords", no button-up.
void idleHandlers();

}  // namespace calvian
