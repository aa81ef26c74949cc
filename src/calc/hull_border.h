#pragma once

#include <array>
#include <memory>

#include "platform/numeric/triangulation.h"

namespace calvian::calc {

// The border of a triangulation's hull, made of the edges of its boundary triangles, indexed for
// nearest-point queries. The triangulation must outlive it.
class HullBorder {
 public:
  explicit HullBorder(const num::Triangulation& triangulation);
  ~HullBorder();

  // The point of the border nearest to a query: the boundary triangle it belongs to, its
  // barycentric weights in that triangle (zero for the vertex opposite the border edge) and its
  // coordinates (a border vertex exactly when the nearest point is one).
  struct Foot {
    int triangle = -1;
    std::array<double, 3> weights{};
    double x = 0, y = 0;
  };
  // Throws calvian::Error for a degenerate triangulation, which has no border.
  Foot nearest(double x, double y) const;

 private:
  struct Index;
  const num::Triangulation& tri_;
  std::unique_ptr<Index> index_;
};

}  // namespace calvian::calc
