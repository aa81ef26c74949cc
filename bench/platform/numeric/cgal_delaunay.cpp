/*
 * Copies the coordinates into CGAL points, builds the triangulation in one range construction and
 * returns only its face count.
 */
#include "cgal_delaunay.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <vector>

namespace calvian::num::bench {

std::size_t cgalDelaunayTriangles(std::span<const double> x, std::span<const double> y) {
  using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
  // The copy is part of whatever time a caller measures around this function.
  std::vector<Kernel::Point_2> points;
  points.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) points.emplace_back(x[i], y[i]);
  const CGAL::Delaunay_triangulation_2<Kernel> dt(points.begin(), points.end());
  return dt.number_of_faces();
}

}  // namespace calvian::num::bench
