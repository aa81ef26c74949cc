// The only translation unit that includes CGAL: it builds the Delaunay triangulation and copies it
// into the plain index arrays every other numeric routine works on.
#include "platform/numeric/triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "platform/numeric/sort.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// For every point, the lowest index of the points sharing its position.
std::vector<int> lowestIndexAtPosition(const std::vector<double>& x, const std::vector<double>& y) {
  const std::vector<int> order = positionOrder(x, y);
  std::vector<int> lowest(x.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    const bool same = k > 0 && x[order[k - 1]] == x[i] && y[order[k - 1]] == y[i];
    lowest[i] = same ? lowest[order[k - 1]] : i;
  }
  return lowest;
}

}  // namespace

Triangulation::Triangulation(std::span<const double> x, std::span<const double> y)
    : x_(x.begin(), x.end()), y_(y.begin(), y.end()) {
  if (x.size() != y.size()) {
    throw Error("triangulation: x and y have different lengths (" + std::to_string(x.size()) +
                " and " + std::to_string(y.size()) + ")");
  }
  for (std::size_t i = 0; i < x_.size(); ++i) {
    if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) {
      throw Error("triangulation: point " + std::to_string(i + 1) +
                  " has a coordinate that is not a finite number");
    }
  }
  vertexTriangle_.assign(x_.size(), -1);

  std::vector<std::pair<Kernel::Point_2, int>> points;
  points.reserve(x_.size());
  for (std::size_t i = 0; i < x_.size(); ++i) {
    points.emplace_back(Kernel::Point_2(x_[i], y_[i]), static_cast<int>(i));
  }
  Delaunay dt(points.begin(), points.end());
  points.clear();
  points.shrink_to_fit();

  if (dt.dimension() < 2) {
    state_ = dt.number_of_vertices() < 3 ? TriangulationState::TooFewPoints
                                         : TriangulationState::Collinear;
    return;
  }
  state_ = TriangulationState::Ok;

  // Which of several points at one position a vertex keeps depends on the insertion order;
  // make it the lowest index so results never depend on it.
  if (dt.number_of_vertices() < x_.size()) {
    const std::vector<int> lowest = lowestIndexAtPosition(x_, y_);
    for (auto v = dt.finite_vertices_begin(); v != dt.finite_vertices_end(); ++v) {
      v->info() = lowest[v->info()];
    }
  }

  int next = 0;
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) f->info() = next++;
  triangles_.resize(next);
  neighbours_.resize(next);
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
    const int t = f->info();
    for (int k = 0; k < 3; ++k) {
      triangles_[t][k] = f->vertex(k)->info();
      const auto n = f->neighbor(k);
      neighbours_[t][k] = dt.is_infinite(n) ? -1 : n->info();
      vertexTriangle_[triangles_[t][k]] = t;
    }
  }
  buildStartIndex();
}

std::string Triangulation::degenerateReason() const {
  switch (state_) {
    case TriangulationState::Ok:
      return {};
    case TriangulationState::TooFewPoints:
      return "fewer than three distinct points";
    case TriangulationState::Collinear:
      return "all points lie on one line";
  }
  return {};
}

}  // namespace calvian::num
