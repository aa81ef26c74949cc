#pragma once

#include <span>
#include <vector>

namespace calvian::num {

// What the hull of a point set is.
enum class HullShape {
  Empty,    // no points
  Point,    // all points at one position
  Segment,  // all points on one line
  Polygon,  // a proper convex polygon
};

// Convex hull as indices (0-based) into the input points. For a polygon, `ring` holds the
// extreme vertices counter-clockwise from the leftmost (lowest on ties) vertex, the first index
// repeated at the end; points on hull edges are not vertices. A point gives [i, i], a segment its
// two end points [a, b, a]; where several points share a position the lowest index stands for it.
struct ConvexHull {
  HullShape shape = HullShape::Empty;
  std::vector<int> ring;
};

// Throws calvian::Error for unequal lengths or non-finite coordinates.
ConvexHull convhull(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::num
