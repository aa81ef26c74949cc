#pragma once

#include "dialogs/gui_handles.h"

// The three sets a kriging calculation draws (the heights' contours, the standard error's
// contours and the slope arrows), one shown at a time.
namespace calvian::contours {

// The set the result-set pop-up chooses (1, 2, 3) is shown on the contour layer, the others
// are hidden; the drop buttons are usable only with the heights. Deleted objects are skipped.
void showKrigingSet(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
