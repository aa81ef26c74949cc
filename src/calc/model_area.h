#pragma once

#include <memory>
#include <span>
#include <vector>

#include "calc/polygon_blocks.h"

namespace calvian::calc {

// An axis-aligned rectangle.
struct Bounds {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  double width() const { return xmax - xmin; }
  double height() const { return ymax - ymin; }
};

// The model area A of a terrain calculation: the convex hull of the data points, intersected
// with the union of the boundary polygons (when there are any), minus the holes. Membership
// follows the terrain window's masking: a point on the hull or on a boundary is inside, a point
// on a hole's edge is outside; each ring is read by the even-odd rule, so a ring that crosses
// itself still has a well-defined inside.
//
// The area is kept as its rings plus an index of all their edges, which is what clipping lines
// to A needs: split a segment where it meets an edge, then test each piece at its middle.
class ModelArea {
 public:
  ModelArea(std::span<const double> x, std::span<const double> y, std::vector<Ring> boundaries,
            std::vector<Ring> holes);
  ~ModelArea();
  ModelArea(ModelArea&&) noexcept;
  ModelArea& operator=(ModelArea&&) noexcept;

  // True when A has no interior (collinear data, a boundary away from the data, ...).
  bool empty() const { return empty_; }
  // The bounding box of A; meaningless when A is empty.
  const Bounds& bounds() const { return bounds_; }
  // The hull ring of the data points, counter-clockwise; empty for collinear data.
  const Ring& hull() const { return hull_; }

  bool contains(double x, double y) const;
  // Whether each grid node (x[j], y[i]) lies in A, row-major (one row per y value).
  std::vector<char> containsGrid(std::span<const double> x, std::span<const double> y) const;

  // Where a segment meets an edge of A's rings: the parameter t along the segment and the
  // point. A coordinate in which the segment or the edge is constant is taken from it exactly,
  // so a line cut by an axis-parallel border ends exactly on that border.
  struct Crossing {
    double t, x, y;
  };
  // The crossings of the segment from (ax, ay) to (bx, by) with the edges of the hull, of the
  // boundaries and of the holes, for t in (0, 1), ascending and distinct in t (touching and
  // running along an edge included).
  std::vector<Crossing> crossings(double ax, double ay, double bx, double by) const;

 private:
  struct Rings;
  bool closureContains(double x, double y, std::size_t onRing) const;
  void computeBounds();

  std::unique_ptr<Rings> rings_;
  Ring hull_;
  Bounds bounds_;
  bool empty_ = true;
};

}  // namespace calvian::calc
