#pragma once

#include <vector>

#include "contours/launchers.h"

// The actions that show the calculation windows: the terrain model, volumes, profiles, and the
// contour window (for contours or for drop paths).
namespace calvian {

// One row per action, in the order the actions are registered.
const std::vector<contours::LauncherRow>& calculationLaunchers();

// Every calculation window's data controls brought up to date with the data points the job
// still holds: a chosen point gone ends the choice, for every window alike.
void refreshEveryWindowData();

// Registers the action of every row whose window is among the registered tool windows; a row
// whose window is not built yet stays no action.
void registerCalculationLaunchers();

}  // namespace calvian
