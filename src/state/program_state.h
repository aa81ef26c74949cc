#pragma once

#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/undo_state.h"
#include "state/volumes_state.h"

namespace calvian {

// All the groups of program-wide variables in one record, for the application shell, which
// starts, saves and restores them together. Subsystems include only the groups they read, so a
// new variable rebuilds only its readers.
struct ProgramState : ShellState,
                      MainWindowState,
                      UndoState,
                      DrawingState,
                      TerrainState,
                      ContourState,
                      ToolWindowsState,
                      VolumesState {};

// The one instance; every group accessor returns a part of it.
ProgramState& programState();

}  // namespace calvian
