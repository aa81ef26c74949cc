#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/value/value.h"

// The drawing selection is the Selected property of the drawing axes' objects; these helpers
// find it, clear it and record its changes for undo.
namespace calvian::editor {

// Every object of the drawing axes whose Selected is "on", the axes first when it is selected.
hg::Handles selectedObjects();
// The selected objects of one type, in the order of the search.
hg::Handles selectedOfType(hg::Type type);
// Selected "off" on every selected object of the drawing axes.
void deselectAll();

// The visible rectangles, patches, lines and texts of the drawing axes, in that order, without
// the objects that are no part of the drawing (the mark of an empty job, tooltips, a dialog's
// marks).
hg::Handles visibleDrawnObjects();

// One undo pair per object that sets Selected: the undo side to `undoValue` with the tip
// "UNDO<what>", the redo side to the other value with "REDO<what>"; recorded as one group.
void recordSelection(const hg::Handles& objects, const std::string& what, const char* undoValue);

// True for lines and patches.
bool isLineLike(hg::Handle h);

}  // namespace calvian::editor
