#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "calc/ear_clipping.h"
#include "calc/model_area.h"
#include "calc/polygon_overlay.h"

namespace calvian::calc {

// The region R of a volume calculation: the polygon drawn by the user intersected with the hull
// of the data points, where the terrain is defined. It is kept as polygons without holes, their
// triangles, and an index of both, so that any convex piece of the plane can be clipped to R.
class IntegrationRegion {
 public:
  // R of the border (x, y) and the data hull. nullopt when R is not a usable region: a border
  // that is not a simple polygon (fewer than three distinct vertices, no area, crossing itself,
  // non-finite vertices) or that does not overlap the hull.
  static std::optional<IntegrationRegion> build(std::span<const double> x,
                                                std::span<const double> y, const Ring& hull);

  ~IntegrationRegion();
  IntegrationRegion(IntegrationRegion&&) noexcept;
  IntegrationRegion& operator=(IntegrationRegion&&) noexcept;

  // The pieces of R, each a simple polygon counter-clockwise; together they cover R exactly.
  const std::vector<Ring>& pieces() const { return pieces_; }
  const Bounds& bounds() const { return bounds_; }
  double area() const { return area_; }

  // Whether the triangle lies wholly in R (no border of R passes through it).
  bool containsTriangle(const Triangle& triangle) const;
  // The parts of a triangle inside R, as convex polygons (counter-clockwise) that cover the
  // intersection exactly; appended to `out`.
  void clipTriangle(const Triangle& triangle, std::vector<Ring>& out) const;

  // The triangles that R is cut into (counter-clockwise; together they cover R exactly), and
  // those whose boxes overlap the box of a triangle, in a fixed order.
  const std::vector<Triangle>& triangles() const { return triangles_; }
  std::vector<std::size_t> trianglesNear(const Triangle& triangle) const;

 private:
  IntegrationRegion();
  struct Index;
  bool borderMeets(const Triangle& triangle) const;

  std::vector<Ring> pieces_;
  std::vector<Triangle> triangles_;
  std::unique_ptr<Index> index_;
  Bounds bounds_;
  double area_ = 0;
};

}  // namespace calvian::calc
