#pragma once

#include "platform/graphics/handle.h"

namespace calvian::qt {

// Puts a picture of the figure (its axes and drawn objects, at its pixel size) on the
// clipboard, as an image and as an SVG drawing ("image/svg+xml"). False when there is no clipboard
// or the figure is gone.
bool copyFigureToClipboard(hg::Handle figure);

}  // namespace calvian::qt
