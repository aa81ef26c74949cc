#pragma once

// A triangulation made whole: all points inserted into one CGAL triangulation on one core, in
// CGAL's spatial order, and read out into the index arrays on all cores.
#include <functional>
#include <span>

#include "platform/numeric/triangulation.h"

namespace calvian::num::detail {

// The triangulation of the points, made whole on one core: its state, and when there are
// triangles, their corners and neighbours in the order CGAL keeps them. The coordinates and
// each point's last triangle are read back from the records; what it took is added to `work`.
TriangulationState wholeTriangulation(std::span<const double> x, std::span<const double> y,
                                      const std::function<void()>& letGo, IndexTriples& triangles,
                                      IndexTriples& neighbours, Coordinates& xOut,
                                      Coordinates& yOut, PointTriangles& vertexTriangle,
                                      TriangulationWork& work);

}  // namespace calvian::num::detail
