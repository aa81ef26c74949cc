#pragma once

#include "platform/value/value.h"

namespace calvian {

// The picture of a small corner button of toolbar 3: the lower-right corner of the picture of
// the toolbar-2 button it lies on, a + 1 rows and columns (rows h - a to h and columns w - a to w,
// counted from 1, with h and w the button size), marked with a white right triangle: in row r
// (1 to a) the columns a - r + 2 to a are set to 1 in the three colour planes. Throws Error when
// the host picture is not an image of at least h x w pixels.
val::Value cornerPicture(const val::Value& hostPicture, int h, int w, int a);

}  // namespace calvian
