#pragma once

#include "platform/graphics/handle.h"

// A shape is a closed line and its frame, the hidden rectangle whose UserData names the line.
// While the shape's property dialog is open the frame is shown in the line's place, and the
// dialog names the pair here. Every command (k72) and every undo or redo entry ends with
// showShapeAsItsDialog, so that whatever showed the line again or took it away while the dialog
// is open (Undo, Redo, Delete, Cut, the dialog opened again), the shape is shown as the dialog
// shows it: the line or its frame, never both. The dialog's own opening, OK, Cancel and close box
// follow the same rule.
namespace calvian {

struct ShapeInDialog {
  hg::Handle frame = hg::kRoot;
  hg::Handle line = hg::kRoot;
};

// The shape whose dialog is open (kept with the drawing); both handles kRoot when none is.
ShapeInDialog& shapeInDialog();

// Whether the line is taken away: gone, or deleted as Undo and Delete delete (UserData -2).
bool shapeLineTakenAway(hg::Handle line);

// The shape in the open dialog shown as the dialog shows it: a line shown again is hidden and
// its frame shown in its place; a line taken away takes its frame with it. A line hidden for
// another reason leaves the frame as it is. Nothing when no shape's dialog is open.
void showShapeAsItsDialog();

}  // namespace calvian
