#pragma once

#include "platform/graphics/handle.h"

namespace calvian::hg {

// Whether the view of an axes follows the data of its children: a limit that places objects on
// the screen is automatic. Z counts only where it moves anything: not in a flat view (seen from
// above, orthographic, no data aspect ratio set); with a data aspect ratio, heights far beyond
// the others reshape the box.
bool viewFollowsData(Handle axes);

// Whether taking `child` away (deleting, hiding or moving it) could move the view of `axes`: it
// reaches an end of the data extent an automatic limit of the view was found from. Only such a
// child narrows the limits by leaving.
bool childHoldsView(Handle axes, Handle child);

}  // namespace calvian::hg
