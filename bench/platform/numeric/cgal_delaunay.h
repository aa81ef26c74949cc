#pragma once

#include <cstddef>
#include <span>

namespace calvian::num::bench {

// CGAL's own Delaunay insertion of the points (its range constructor, which sorts them along a
// space-filling curve first), with nothing copied out: the reference for the triangulation
// wrapper's overhead. Returns the number of finite triangles.
std::size_t cgalDelaunayTriangles(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::num::bench
