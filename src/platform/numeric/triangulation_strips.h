#pragma once

// A triangulation made in strips side by side, each on a core of its own, joined along a seam.
// No CGAL here.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/numeric/triangulation.h"

namespace calvian::num::detail {

// How many strips a set of `points` points is made in (see setStripPoints): a power of two, 1
// when it is made whole (always, with CGAL's plain types). It depends on the number of points
// only, never on the cores.
std::size_t stripCount(std::size_t points);

// Where the points are cut into strips: across the longer side of their extent, so that a road or
// a few long columns running north are cut into pieces of their length, not into slivers along it.
// `axis` is the coordinate the strips follow each other along (0: x, 1: y); the cuts are the
// positions, in (along, across) order, each of which begins a strip. A point lies in the strip
// of the last cut not after it, so that the points of one position all lie in one strip.
struct StripCuts {
  int axis = 0;
  std::vector<std::pair<double, double>> at;

  std::size_t stripOf(double x, double y) const {
    const std::pair<double, double> p = axis ? std::pair{y, x} : std::pair{x, y};
    return std::size_t(std::upper_bound(at.begin(), at.end(), p) - at.begin());
  }
};

// The cuts of the points into `count` strips, taken from a sample of the points.
StripCuts stripCuts(std::span<const double> x, std::span<const double> y, std::size_t count);

// Whether the circle through a, b and c lies, disc and all, strictly between the lines x = left
// and x = right (either may be infinite): then no point beyond those lines lies in or on it. For
// strips along y, the points are given with their coordinates exchanged: the disc is the same.
// Decided exactly: in floating point where its error bound allows, else in exact arithmetic. A
// triangle whose corners are collinear answers no.
bool discBetween(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                 double left, double right);

// The triangulation of the points made in `count` strips: its state and, when there are
// triangles, their corners and neighbours and each point's last triangle (-1 for none). The sure
// triangles come first, strip after strip, each strip's in CGAL's order, then those of the seam
// in the order they are reached. Nothing when the pieces do not fit together as they must, which
// the caller then answers by triangulating the points whole.
std::optional<TriangulationState> stripTriangulation(std::span<const double> x,
                                                     std::span<const double> y, std::size_t count,
                                                     IndexTriples& triangles,
                                                     IndexTriples& neighbours,
                                                     PointTriangles& lastTriangle,
                                                     TriangulationWork& work);

}  // namespace calvian::num::detail
