#pragma once

#include <span>

// The drawing after an import: the extent of the data (RangoValoresX, RangoValoresY) grows to
// take in the new coordinates, the axes show it at equal scale, and the first import into a new
// job replaces the job's axis mark and derives the snap tolerance from the data.
namespace calvian::exchange {

// With the drawing axes holding the mark of a new job (tag "ejesPorDefault"), the mark is deleted
// and the extent starts from the new data alone, and the snap tolerance `tol` of the preferences
// becomes 1 % of the larger side of the new limits; otherwise the extent starts from the current
// RangoValoresX and RangoValoresY and the tolerance stays (unless it is NaN). The extent then
// becomes the data span widened to 120 % about its centre, and the axes get equal-scale limits
// for it. NaN coordinates are ignored; with no finite coordinate nothing changes.
void fitDrawingToImport(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::exchange
