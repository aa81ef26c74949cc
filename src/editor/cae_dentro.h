#pragma once

#include <span>
#include <vector>

#include "editor/xy_data.h"

namespace calvian::editor {

// A list of polylines; an empty list, or a list whose first polyline is empty, holds none.
using PolylineList = std::vector<XYData>;

// Clips every polyline of the list against the polygon (xv, yv) (any orientation; an open ring
// is closed) and keeps what lies inside or on the border. Each crossing with the border becomes a
// vertex of both adjoining pieces; a stretch between two consecutive crossings is kept when its
// midpoint is inside or on the border, and that midpoint is kept with it. The pieces of one
// polyline are emitted with its first run last (runs 2 ... k, then run 1). An empty list comes
// back when nothing survives.
PolylineList caeDentro(const PolylineList& polylines, std::span<const double> xv,
                       std::span<const double> yv);

// The same, keeping what lies outside: crossings survive in both, a vertex exactly on the border
// only in caeDentro.
PolylineList caeFuera(const PolylineList& polylines, std::span<const double> xv,
                      std::span<const double> yv);

}  // namespace calvian::editor
