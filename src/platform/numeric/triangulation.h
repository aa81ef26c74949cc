#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/numeric/convhull.h"
#include "platform/numeric/unfilled_allocator.h"

namespace calvian::num {

// Why a point set has no triangles.
enum class TriangulationState {
  Ok,            // at least one triangle
  TooFewPoints,  // fewer than three distinct positions
  Collinear,     // three or more distinct positions, all on one line
};

// Where a query point fell: the containing triangle and the barycentric weights of its three
// vertices (in the order of `Triangulation::triangle`). `triangle` is -1 outside the hull; the
// weights are then meaningless.
struct TriangleLocation {
  int triangle = -1;
  std::array<double, 3> weights{};
  bool inside() const { return triangle >= 0; }
};

// The work of making a triangulation, counted in CGAL's predicates as it inserts the points: its
// in-circle tests (each flip of an edge is decided by one), those that found the point strictly
// inside (a flip each), those that found it on the circle (decided by a perturbation, a flip or
// not), and its orientation tests (mostly the walks that find where a point goes). It depends on
// the points and the order they are inserted in alone: the same on every machine.
struct TriangulationWork {
  std::uint64_t inCircleTests = 0, inside = 0, onCircle = 0, orientationTests = 0;
  TriangulationWork& operator+=(const TriangulationWork& w) {
    inCircleTests += w.inCircleTests;
    inside += w.inside;
    onCircle += w.onCircle;
    orientationTests += w.orientationTests;
    return *this;
  }
};

// Three point or triangle indices for each triangle.
using IndexTriples = std::vector<std::array<int, 3>, UnfilledAllocator<std::array<int, 3>>>;
// A triangle for each point.
using PointTriangles = std::vector<int, UnfilledAllocator<int>>;
// A coordinate for each point.
using Coordinates = std::vector<double, UnfilledAllocator<double>>;
// Coordinates of points handed to a triangulation together with whoever else still reads them.
using SharedCoordinates = std::shared_ptr<const std::vector<double>>;

// Delaunay triangulation of scattered points in the plane. Points are addressed by their index
// in the input (0-based); points that share a position are represented by the lowest of their
// indices, the others belong to no triangle. The triangles are counter-clockwise. A set that
// cannot be triangulated (too few distinct points, all collinear) gives an empty triangulation
// with a state that says why; nothing throws for it. Non-finite coordinates are refused.
class Triangulation {
 public:
  Triangulation() = default;
  Triangulation(std::span<const double> x, std::span<const double> y);
  // The same triangulation of the points *x and *y (neither null). A set made in strips reads
  // them where they are and keeps its shares; one made whole lets go of them as soon as it has
  // taken them into its records, before it inserts them, so that they go then unless another
  // share holds them. x() and y() give them back, bit for bit, either way.
  Triangulation(SharedCoordinates x, SharedCoordinates y);

  TriangulationState state() const { return state_; }
  bool degenerate() const { return state_ != TriangulationState::Ok; }
  // Why the set is degenerate, said once (the caller says what could not be done); empty when
  // it is not.
  std::string degenerateReason() const;

  std::size_t pointCount() const { return x_.size(); }
  std::span<const double> x() const { return x_; }
  std::span<const double> y() const { return y_; }

  std::size_t triangleCount() const { return triangles_.size(); }
  const IndexTriples& triangles() const { return triangles_; }
  const std::array<int, 3>& triangle(int t) const { return triangles_[t]; }
  // Neighbour k of triangle t lies across the edge opposite vertex k; -1 on the hull.
  const std::array<int, 3>& neighbours(int t) const { return neighbours_[t]; }
  // One triangle having point i as a vertex; -1 for duplicates and for degenerate sets.
  int triangleOf(int point) const { return vertexTriangle_[point]; }

  // The triangle containing (x, y) and the barycentric weights there. Points on an edge or a
  // vertex are inside. `hint` is a triangle to start the walk from (the previous answer for
  // coherent queries); -1 starts from a coarse index of the plane.
  TriangleLocation locate(double x, double y, int hint = -1) const;
  // The triangle containing (x, y), or -1 outside the hull. `cursor` is where the walk starts
  // (-1: from the coarse index); on return it holds the last triangle visited, a good start for
  // the next nearby query.
  int findTriangle(double x, double y, int& cursor) const;
  // Barycentric weights of (x, y) in triangle t: they sum to one (to rounding), are >= 0 inside,
  // and are exactly 1 and 0 on a vertex.
  std::array<double, 3> barycentric(int t, double x, double y) const;
  // The triangulated point nearest to (x, y), found by a greedy walk over the Delaunay graph;
  // among equally near points the walk prefers the lower index. -1 for a degenerate set.
  int nearestPoint(double x, double y) const;
  // What making it took, strips and seam together when made in strips.
  const TriangulationWork& work() const { return work_; }
  // Convex hull of the input points (see `convhull`).
  ConvexHull convexHull() const { return convhull(x_, y_); }

 private:
  // `x` and `y` are *sharedX and *sharedY when these are given (both or neither).
  Triangulation(std::span<const double> x, std::span<const double> y, SharedCoordinates* sharedX,
                SharedCoordinates* sharedY);
  void buildStartIndex();
  int startTriangle(double x, double y) const;

  // The coordinates, read where `held_` keeps them: the caller's shares, or copies of its own.
  std::shared_ptr<const void> held_;
  std::span<const double> x_, y_;
  IndexTriples triangles_;
  IndexTriples neighbours_;
  PointTriangles vertexTriangle_;
  TriangulationState state_ = TriangulationState::TooFewPoints;
  TriangulationWork work_;
  // Coarse cells over the bounding box, each holding a triangle near it, to start walks.
  std::vector<int> startCells_;
  int cellsX_ = 0, cellsY_ = 0;
  double cellX0_ = 0, cellY0_ = 0, cellW_ = 1, cellH_ = 1;
};

// The least number of points that a triangulation is made of in strips side by side, each strip
// holding at least half as many; below it the points are triangulated whole. The strips depend on
// the number of points only, never on the cores. 0 sets it back. Tests make it small.
void setStripPoints(std::size_t points);
// Whether a set of that many points is made in strips only where a sample of its points says the
// strips cost less than the whole (false, the everyday setting), or always (for the tests of the
// seam).
void setStripsAlways(bool always);
// How many triangulations were made in strips so far (not made whole after all), for the tests.
std::size_t stripTriangulations();
// Whether this build makes large sets in strips at all: not with CGAL's plain types
// (cmake/CalvianCgal.cmake), which make every set whole.
bool stripsBuilt();

}  // namespace calvian::num
