#pragma once

#include <array>
#include <span>
#include <vector>

#include "calc/ear_clipping.h"
#include "calc/integration_mesh.h"

namespace calvian::calc {

// The line an edge of a piece lies on. Points where a later cut crosses the edge are computed
// from the line's own end points, taken in a fixed order, never from the piece's vertices: so
// every piece that shares the edge finds exactly the same point, and neighbouring pieces meet
// vertex to vertex.
struct EdgeLine {
  enum class Kind : unsigned char {
    Mesh,      // the mesh edge between vertices i < j
    Region,    // an edge of a triangle of the region, end points a < b (lexicographic)
    Zero,      // the zero line of the triangle's linear d
    Vertical,  // the line x = c
  };
  Kind kind = Kind::Mesh;
  int i = -1, j = -1;
  double ax = 0, ay = 0, bx = 0, by = 0;
  double c = 0;
};

// A vertex of a piece with the value of the linear d there.
struct PieceVertex {
  double x, y, d;
};

// A convex piece of a mesh triangle: vertices counter-clockwise, edge k from vertex k to k + 1.
struct TaggedPiece {
  std::vector<PieceVertex> vertex;
  std::vector<EdgeLine> edge;
};

// Cuts pieces of one mesh triangle, whose d is linear with the values `d` (of every mesh
// vertex) at its corners.
class PieceCutter {
 public:
  PieceCutter(const IntegrationMesh& mesh, std::span<const double> d, int triangle);

  // The whole mesh triangle as a piece.
  TaggedPiece whole() const;
  // The part of the piece inside a triangle of the region (counter-clockwise).
  TaggedPiece insideTriangle(const TaggedPiece& piece, const Triangle& t) const;
  // The part where d >= 0; empty when d is nowhere above zero on the piece.
  TaggedPiece positivePart(const TaggedPiece& piece) const;
  // The part left (x <= c) or right (x >= c) of the vertical line x = c.
  TaggedPiece sideOf(const TaggedPiece& piece, double c, bool left) const;

 private:
  // d of the triangle's linear interpolant at (x, y).
  double linear(double x, double y) const;
  // The part of the piece where `side` >= 0, edges along the cut tagged `cut`.
  template <typename Side>
  TaggedPiece keep(const TaggedPiece& piece, const EdgeLine& cut, const Side& side) const;
  PieceVertex crossing(const EdgeLine& edge, const EdgeLine& cut) const;

  const IntegrationMesh& mesh_;
  std::span<const double> d_;
  // d = alpha·x + beta·y + gamma on the triangle.
  double alpha_ = 0, beta_ = 0, gamma_ = 0;
  std::array<int, 3> corners_;
};

}  // namespace calvian::calc
