#pragma once

#include <functional>

#include "platform/graphics/handle.h"

// The open dialogs that edit drawn objects of the plan (the property dialogs) follow the plan:
// an object taken away from it by any route (Delete, Cut, Undo of its drawing, an editing mode
// that replaced it, a new or opened job) closes the dialog that edits it, so that nothing typed
// there afterwards reaches the object, and Undo brings the object back as it was taken away,
// with no dialog left on it.
namespace calvian {

// Whether a drawn object is no part of the plan any more: gone, or deleted as Delete, Cut, Undo
// and the editing modes delete (hidden with UserData -2, which Undo may bring back).
bool takenAwayFromPlan(hg::Handle h);

// What closes every open dialog whose object was taken away; the property dialogs install it.
using DialogsOfTakenObjects = std::function<void()>;
void setDialogsOfTakenObjects(DialogsOfTakenObjects close);

// The open dialogs kept in step with the plan: those whose object was taken away close, as their
// close box closes them, and a shape's dialog shows the shape as it does (shape_in_dialog.h).
// Every command (k72) and every undo or redo entry ends with it.
void keepDialogsWithPlan();

}  // namespace calvian
