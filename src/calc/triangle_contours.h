#pragma once

#include <span>

#include "platform/numeric/contour_matrix.h"
#include "platform/numeric/progress.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc {

// Contour lines of the piecewise linear surface over a triangulation (height z[i] at point i),
// traced triangle by triangle: exact for that surface, whatever grid it is later drawn on. A
// point is "above" a level when its height is >= the level, so every triangle that a level
// crosses holds one segment of it, between the two edges joining an above and a below corner.
// The segments are chained across shared edges into lines that end on the hull or close on
// themselves (repeating their first point). Every line has the higher ground on its left.
//
// Levels come out ascending, each once, written bit-identical to the first of equal values
// given; NaN levels are ignored. Within a level the lines that end on the hull come first, then
// the closed ones.
num::ContourMatrix triangleContours(const num::Triangulation& triangulation,
                                    std::span<const double> z, std::span<const double> levels,
                                    const num::Progress& progress = {});

}  // namespace calvian::calc
