#pragma once

#include <functional>
#include <string>
#include <vector>

// The motion handler of the drawing: the main window's WindowButtonMotionFcn "k72motion". Every
// call refreshes the coordinate read-out and then redraws or moves the preview of the current
// mode; it never changes the mode, the handlers or the undo lists.
namespace calvian::editor {

void k72motion();

// Adds the preview of modes; a name registered already is taken over.
void registerPreview(const std::vector<std::string>& names, std::function<void()> preview);
void clearPreviews();

// The previews of the drawing, measuring, selection and view modes.
void registerDrawingPreviews();
void registerMeasuringPreviews();

}  // namespace calvian::editor
