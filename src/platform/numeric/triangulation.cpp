// The only translation unit that includes CGAL: it builds the Delaunay triangulation and copies it
// into the plain index arrays every other numeric routine works on.
#include "platform/numeric/triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// A face's position in the finite-face order; -1 until the copy reaches it.
struct FaceNumber {
  int value = -1;
};

// A vertex's point index and the last face in the finite-face order that has it as a corner.
struct VertexInfo {
  int index = -1;
  int lastFace = -1;
};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceNumber, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;
using IndexedPoint = std::pair<Kernel::Point_2, int>;

// Inserts the points along a space-filling curve, each walk starting where the last ended. The
// points are sorted together with their indices, so the insertion reads them in order. A
// vertex keeps the lowest index of the points at its position.
void insertPoints(Delaunay& dt, std::vector<IndexedPoint>& points) {
  using Traits =
      CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::First_of_pair_property_map<IndexedPoint>>;
  CGAL::spatial_sort(points.begin(), points.end(), Traits());
  Delaunay::Face_handle hint;
  for (const auto& [point, index] : points) {
    const std::size_t before = dt.number_of_vertices();
    const Delaunay::Vertex_handle v = dt.insert(point, hint);
    if (dt.number_of_vertices() > before)
      v->info().index = index;
    else
      v->info().index = std::min(v->info().index, index);
    hint = v->face();
  }
}

// One pass over the finite faces in CGAL's order: a face takes the next number, and each
// neighbour numbered before it gets its side of their shared edge filled in.
void copyFaces(Delaunay& dt, std::vector<std::array<int, 3>>& triangles,
               std::vector<std::array<int, 3>>& neighbours, std::vector<int>& vertexTriangle) {
  triangles.resize(dt.number_of_faces());
  neighbours.resize(dt.number_of_faces());
  int t = 0;
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f, ++t) {
    f->info().value = t;
    auto& corners = triangles[t];
    auto& across = neighbours[t];
    for (int k = 0; k < 3; ++k) {
      VertexInfo& corner = f->vertex(k)->info();
      corners[k] = corner.index;
      corner.lastFace = t;
      const auto n = f->neighbor(k);
      const int m = n->info().value;
      across[k] = -1;
      if (m >= 0) {
        across[k] = m;
        neighbours[m][n->index(f)] = t;
      }
    }
  }
  // Written per vertex rather than per corner: the point indices are in input order, which
  // rarely follows the faces.
  for (auto v = dt.finite_vertices_begin(); v != dt.finite_vertices_end(); ++v)
    vertexTriangle[v->info().index] = v->info().lastFace;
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

  Delaunay dt;
  {
    std::vector<IndexedPoint> points;
    points.reserve(x_.size());
    for (std::size_t i = 0; i < x_.size(); ++i)
      points.emplace_back(Kernel::Point_2(x_[i], y_[i]), static_cast<int>(i));
    insertPoints(dt, points);
  }
  if (dt.dimension() < 2) {
    state_ = dt.number_of_vertices() < 3 ? TriangulationState::TooFewPoints
                                         : TriangulationState::Collinear;
    return;
  }
  state_ = TriangulationState::Ok;
  copyFaces(dt, triangles_, neighbours_, vertexTriangle_);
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
