#pragma once

#include "platform/graphics/handle.h"

namespace calvian::hg {

// copyobj: a deep copy of an object with its children under a new parent (in the same window
// or another). The copy has fresh handles and the properties, callbacks, Tag, UserData and
// application data of the original; handles that point inside the copied tree (an axes'
// labels, a figure's current axes, context menus) point to the copies. The copy becomes the
// newest child of the new parent. No CreateFcn runs.
Handle copyobj(Handle h, Handle newParent);
Handles copyobj(const Handles& hs, Handle newParent);

}  // namespace calvian::hg
