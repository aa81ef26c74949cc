#pragma once

// The selection modes of the drawing: picking, the rectangle, the region, select all, the segment
// copy, and the moving of the selection; registered with the mode registry.
namespace calvian::editor {

void registerSelectionModes();

// The right press of the pick mode: the property dialog of the selection, or the end of the
// mode when nothing is selected.
void openSelectionDialog();

}  // namespace calvian::editor
