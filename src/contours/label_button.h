#pragma once

#include "dialogs/gui_handles.h"

// The contour window's label button: the user places labels by hand on the contour set the
// window shows (elevations of the method, kriging errors, or the hand-drawn contours), with the
// label font of the preferences on the contour-label layer. Afterwards the window cannot
// recalculate until the method or the data change.
namespace calvian::contours {

void labelShownContours(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
