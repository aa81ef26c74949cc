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
// the drop and animation buttons; after the linear model the smooth-curve check box.
void applyResultControls(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
