#pragma once

#include <span>

#include "platform/numeric/contour_matrix.h"
#include "platform/numeric/progress.h"

namespace calvian::num {

// Contour lines of the grid z at the given levels, in the contour-matrix layout. z is row-major
// with y.size() rows and x.size() columns: z[i * x.size() + j] is the value at (x[j], y[i]).
// Levels come out ascending, each once, written bit-identical to the value requested; NaN
// levels are ignored. NaN cells have no lines, so pieces end at them as at the grid's edge;
// closed pieces repeat their first point. The grid is processed row by row (see
// ContourStream); `progress` hears the fraction of rows done.
ContourMatrix contourc(std::span<const double> x, std::span<const double> y,
                       std::span<const double> z, std::span<const double> levels,
                       const Progress& progress = {});

}  // namespace calvian::num
