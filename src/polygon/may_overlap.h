#pragma once

#include <cstddef>

#include "polygon/contour.h"

namespace calvian::polygon {

// The bounding box of a ring and its vertex count.
struct RingBox {
  double xlo, xhi, ylo, yhi;
  std::size_t vertices = 0;
  bool empty() const { return !(xlo <= xhi); }
};
RingBox boxOf(const Contour& ring);

// Whether two rings could overlap at all: false only when their boxes lie further apart than the
// tolerances of the contour operations can bridge, so that those would find nothing in common.
// Lets the operations on polygon sets skip far-apart pairs without cleaning them.
bool mayOverlap(const RingBox& a, const RingBox& b);
bool mayOverlap(const Contour& a, const Contour& b);

// A box grown on every side by at least its share of the gap that mayOverlap allows (twice
// over, to stay clear of rounding): when two boxes may overlap, their widened boxes meet.
RingBox widenedBox(const RingBox& box);

}  // namespace calvian::polygon
