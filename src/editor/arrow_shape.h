#pragma once

#include <array>
#include <optional>

#include "editor/ptscale.h"
#include "editor/xy_data.h"

namespace calvian::editor {

// The five vertices of an arrow line in data coordinates: tail, head, end of the first head
// stroke, head again, end of the second head stroke. The strokes leave the head backwards at
// 0.9*pi from the arrow's direction, both measured in normalised axes coordinates, with the
// horizontal component divided by `aspect` (1 for a square box). `headsize` is each stroke's
// length as a proportion of the axes box, by default 5 % of the arrow's normalised length (at
// most the whole box, for an arrow reaching far beyond the view); given outside [0, 1] it throws
// "  ARROW: arrowhead size must be expressed as proportion".
XYData arrowShape(const std::array<double, 2>& tail, const std::array<double, 2>& head,
                  const AxesLimits& limits, double aspect,
                  std::optional<double> headsize = std::nullopt);

// The aspect of the head strokes from an axes `Position` [P1 P2 P3 P4]: (P4 - P2) / (P3 - P1).
double arrowAspect(const std::array<double, 4>& position);

}  // namespace calvian::editor
