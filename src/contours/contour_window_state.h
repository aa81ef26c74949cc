#pragma once

#include "dialogs/gui_handles.h"

// The usability of the contour window's result controls (their registration is with the
// window's enabling rule, terrain/method_switch.h).
namespace calvian::contours {

// What the result controls follow: the method of the latest successful calculation (0 while
// there is none). The kriging set on show is read from the window's pop-up each time.
struct ResultControlState {
  int calculatedMethod = 0;
};

ResultControlState& resultControlState();

// Enables the result controls by that state: after any calculation the labels, keeping the
// results and the grid export; after kriging the result set and, while the heights are shown,
// the drop buttons and the replay (by applyReplayButton); after the linear model the
// smooth-curve check box.
void applyResultControls(const dialogs::GuiHandles& handles);

// "Animar Gota" is usable exactly when there are drop paths to replay and the result-set pop-up
// shows the heights.
void applyReplayButton(const dialogs::GuiHandles& handles);

// A new or reopened job: the window's records beside its controls (the result-control state,
// the spline block's and the kept linear set's) start again, and the replay follows the paths
// the job brings. The controls themselves are put back by the tool windows' reset.
void resetContourWindowRecords();

}  // namespace calvian::contours
