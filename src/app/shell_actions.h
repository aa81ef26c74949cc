#pragma once

// Puts the application shell into place: its actions in the dispatcher (start, the job actions,
// undo and redo, the layout of the main window) and the program functions that callback texts
// name ("k72", "coords"), then lets the other subsystems register theirs (installSubsystems).
namespace calvian {

void registerShellActions();

// The one place where the other subsystems register what they add to the shell: their actions,
// their tool-window builders (tool_windows.h), the steps of the job actions (job_hooks.h) and the
// program functions of their callback texts.
void installSubsystems();

// Both of the above; main calls it once before "start".
void installProgram();

}  // namespace calvian
