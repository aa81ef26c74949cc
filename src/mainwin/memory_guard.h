#pragma once

// An action that runs out of memory leaves the job as it was before it and the program usable:
// the objects it made are deleted, the steps it recorded for undo are undone, the job's changed
// flag is put back, and an error dialog says what happened.
namespace calvian {

// Installs the guard of every action (hg::setActionGuard); called once at start-up.
void installMemoryGuard();

}  // namespace calvian
