#pragma once

#include <string>

namespace calvian {

// Starts the program for the process's command-line argument (empty when there is none): the
// start-up always runs first; then an argument naming an existing file opens it as a job, and an
// argument naming an action runs that action. Any other argument is reported on the console and
// otherwise ignored.
void startWithArgument(const std::string& argument);

}  // namespace calvian
