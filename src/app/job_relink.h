#pragma once

#include <array>
#include <vector>

#include "platform/graphics/handle.h"

// Handles do not survive a job file: after a reopen the program finds its objects again by their
// coordinates.
namespace calvian {

// The selected data points: each row [x y z owner] is paired, in order, with the first visible
// one-point line of the axes at exactly its coordinates, each point used once. Returns the owners
// found (the new fourth column), or nothing when some row finds no point.
std::vector<hg::Handle> relinkSelection(hg::Handle axes,
                                        const std::vector<std::array<double, 4>>& seleccionados);

// The hidden rectangles of drawn shapes whose userdata holds the coordinate record (xdata,
// ydata) of their polyline get that polyline's handle back: for each line of the window in
// search order, the first rectangle not yet relinked whose record equals its coordinates exactly.
void relinkRectangles(hg::Handle figure);

}  // namespace calvian
