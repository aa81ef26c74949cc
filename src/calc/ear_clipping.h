#pragma once

#include <array>
#include <vector>

#include "calc/polygon_blocks.h"

namespace calvian::calc {

// A triangle as its corners (x0, y0, x1, y1, x2, y2), counter-clockwise.
using Triangle = std::array<double, 6>;

// Triangles covering a simple polygon without holes (counter-clockwise, first vertex not
// repeated), by ear clipping with exact orientation tests. Vertices lying on a straight run of
// the border are kept out of the corners. The triangles cover the polygon exactly: their areas
// add up to its area.
std::vector<Triangle> earClip(const Ring& polygon);

}  // namespace calvian::calc
