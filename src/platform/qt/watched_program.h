#pragma once

#include <functional>
#include <string>
#include <vector>

namespace calvian::qt {

// Starts a program that runs on its own (the desktop's opener of a page) through the program's
// one starter (hg::startProgram: an argument list, never a shell), its standard streams on
// /dev/null, and calls `ended(failed)` from the event loop once it ends: failed when it exited
// with a code other than 0 or was ended by a signal. Nothing waits for it meanwhile, and the
// program is left running when this one ends. False, and `ended` never called, when it could not
// be started (the program is missing or cannot be run).
bool startWatchedProgram(const std::string& program, const std::vector<std::string>& arguments,
                         std::function<void(bool failed)> ended);

}  // namespace calvian::qt
