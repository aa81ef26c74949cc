#pragma once

#include <array>
#include <optional>

#include "editor/segment_construction.h"

// Extending a line straight along its end segment to the nearest crossing with a boundary line,
// which receives a vertex there.
namespace calvian::editor {

struct Extension {
  LineVertices line;         // the crossing first, then the line's vertices from the extended end
  LineVertices boundary;     // the boundary with the crossing inserted
  std::size_t inserted = 0;  // the crossing's index in the boundary
};

// `press` chooses the end (the one nearer to it; the last one on a tie); the direction comes
// from the first vertex at least sqrt(tol) from that end. The probe reaches 100 times the
// view's width or height ([xmin xmax ymin ymax]). Nothing when the probe meets no boundary
// segment or the line has no direction.
std::optional<Extension> extendLine(const LineVertices& line, const LineVertices& boundary,
                                    std::array<double, 2> press, double tol,
                                    std::array<double, 4> view);

}  // namespace calvian::editor
