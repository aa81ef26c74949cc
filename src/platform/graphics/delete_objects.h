#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Deletes objects with their children. Each object's DeleteFcn runs first, while the object
// and its children can still be read (BeingDeleted is "on"); then its children are deleted,
// newest first, each in the same way; then the object goes. Dead handles, repeated handles and
// empty lists are tolerated; an object already being deleted is left to that deletion. The
// current figure and current axes pass to the newest remaining ones.
void deleteObjects(const Handles& handles);
void deleteObject(Handle h);
// delete(v) for a numeric value of handles.
void deleteObjects(const val::Value& handles);

}  // namespace calvian::hg
