/*
 * Builds ring bounding boxes and compares them under a tolerance that grows with the vertex counts
 * and the size of the coordinates, so that distant pairs drop out cheaply.
 */
#include "polygon/may_overlap.h"

#include <algorithm>
#include <cmath>

#include "polygon/tolerances.h"

namespace calvian::polygon {

RingBox boxOf(const Contour& c) {
  // The inverted infinite bounds remain when no vertex is usable, which is what empty() detects.
  RingBox box{INFINITY, -INFINITY, INFINITY, -INFINITY, c.size()};
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (std::isnan(c.x[i]) || std::isnan(c.y[i])) continue;
    box.xlo = std::min(box.xlo, c.x[i]);
    box.xhi = std::max(box.xhi, c.x[i]);
    box.ylo = std::min(box.ylo, c.y[i]);
    box.yhi = std::max(box.yhi, c.y[i]);
  }
  return box;
}

bool mayOverlap(const RingBox& p, const RingBox& q) {
  if (p.empty() || q.empty()) return false;  // an empty ring overlaps nothing
  // Cleaning may move a coordinate by a chain of tolerance steps, one per vertex at most.
  const double scale =
      std::max({std::fabs(p.xlo), std::fabs(p.xhi), std::fabs(p.ylo), std::fabs(p.yhi),
                std::fabs(q.xlo), std::fabs(q.xhi), std::fabs(q.ylo), std::fabs(q.yhi)});
  const double gap =
      static_cast<double>(p.vertices + q.vertices + 8) * kCoarseTol + 64 * kEps * scale;
  // Negated so that a NaN difference, as from infinite coordinates, answers true and the pair is
  // kept.
  return !(p.xlo - q.xhi > gap || q.xlo - p.xhi > gap || p.ylo - q.yhi > gap ||
           q.ylo - p.yhi > gap);
}

RingBox widenedBox(const RingBox& b) {
  const double scale =
      std::max({std::fabs(b.xlo), std::fabs(b.xhi), std::fabs(b.ylo), std::fabs(b.yhi)});
  // Two pads sum to at least twice the gap: 4 and 6 vertices give a gap of 18 steps and pads of 16
  // and 20.
  const double pad = 2 * ((static_cast<double>(b.vertices) + 4) * kCoarseTol + 64 * kEps * scale);
  return {b.xlo - pad, b.xhi + pad, b.ylo - pad, b.yhi + pad, b.vertices};
}

bool mayOverlap(const Contour& a, const Contour& b) {
  return mayOverlap(boxOf(a), boxOf(b));
}

}  // namespace calvian::polygon
