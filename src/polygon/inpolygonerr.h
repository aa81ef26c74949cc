#pragma once

#include <span>
#include <vector>

#include "polygon/polygon_locator.h"

namespace calvian::polygon {

// Point in polygon with a boundary band: 1 when the point and its eight neighbours at offsets
// of -err, 0, +err in x and in y all lie inside the ring, 0 when all nine lie outside, 0.5
// otherwise (on the ring or within err of it).
double inpolygonerr(double x, double y, const PolygonLocator& ring, double err);

// The same for many points at once: in[k] for point (x[k], y[k]).
void inpolygonerr(std::span<const double> x, std::span<const double> y, const PolygonLocator& ring,
                  double err, std::span<double> in);

std::vector<double> inpolygonerr(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> xv, std::span<const double> yv,
                                 double err);

}  // namespace calvian::polygon
