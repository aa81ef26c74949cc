#pragma once

// Exact sides of lines and windings of rings around points, for the one pass over all edges.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "polygon/box_cells.h"
#include "polygon/contour.h"
#include "polygon/orientation.h"

namespace calvian::polygon::sweep {

// The exact side of p from the line a -> b, at once for a level or an upright line (most edges
// of parcel maps), from the exact predicate otherwise.
[[gnu::always_inline]] inline int sideOf(double ax, double ay, double bx, double by, double px,
                                         double py) {
  if (ay == by && ax != bx) {
    const int s = (py > ay) - (py < ay);
    return bx > ax ? s : -s;
  }
  if (ax == bx && ay != by) {
    const int s = (px < ax) - (px > ax);
    return by > ay ? s : -s;
  }
  // At an end of the line (edges that share a vertex): no need of the exact arithmetic.
  if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
  return orientationSign(ax, ay, bx, by, px, py);
}

// One edge's share in the winding of a ring around a point; true when the point lies on it.
inline bool windingStep(double x0, double y0, double x1, double y1, double px, double py, int& wn) {
  if (std::min(y0, y1) > py || std::max(y0, y1) < py) return false;
  if (std::min(x0, x1) <= px && px <= std::max(x0, x1) && sideOf(x0, y0, x1, y1, px, py) == 0) {
    return true;
  }
  if (y0 <= py) {
    if (y1 > py && sideOf(x0, y0, x1, y1, px, py) > 0) ++wn;
  } else if (y1 <= py && sideOf(x0, y0, x1, y1, px, py) < 0) {
    --wn;
  }
  return false;
}

// The winding of a ring around a point, from its edges (x0, y0) -> (x1, y1); `on` when the point
// lies on the ring. Decided exactly.
template <class EdgeAt>
int windingOf(std::size_t edges, EdgeAt edgeAt, double px, double py, bool& on) {
  int wn = 0;
  for (std::size_t i = 0; i < edges; ++i) {
    double x0, y0, x1, y1;
    edgeAt(i, x0, y0, x1, y1);
    if (windingStep(x0, y0, x1, y1, px, py, wn)) {
      on = true;
      return 0;
    }
  }
  return wn;
}

// The edges of a closed ring filed in horizontal bands, so that the winding around a point looks
// only at the edges that reach its band: for the rings of many vertices.
class RingBands {
 public:
  explicit RingBands(const Contour& c) : ring_(c) {
    const std::size_t n = c.size() - 1;
    double ylo = c.y[0], yhi = c.y[0];
    for (double y : c.y) ylo = std::min(ylo, y), yhi = std::max(yhi, y);
    bands_ = std::max<std::size_t>(1, n / 4);
    y0_ = ylo;
    height_ = (yhi - ylo) / static_cast<double>(bands_);
    if (!(height_ > 0)) height_ = 1;
    const auto reach = [&](std::size_t i, auto put) {
      const std::size_t b1 = band(std::max(c.y[i], c.y[i + 1]));
      for (std::size_t b = band(std::min(c.y[i], c.y[i + 1])); b <= b1; ++b) put(b);
    };
    std::vector<Id> fill;
    fileInBuckets(bands_, n, reach, start_, items_, fill);
  }

  int windingAt(double px, double py, bool& on) const {
    const std::size_t b = band(py);
    int wn = 0;
    for (Id k = start_[b]; k < start_[b + 1]; ++k) {
      const Id i = items_[k];
      if (windingStep(ring_.x[i], ring_.y[i], ring_.x[i + 1], ring_.y[i + 1], px, py, wn)) {
        on = true;
        return 0;
      }
    }
    return wn;
  }

 private:
  const Contour& ring_;
  std::size_t bands_ = 1;
  double y0_ = 0, height_ = 1;
  std::vector<Id> start_, items_;

  std::size_t band(double y) const {
    const double b = std::floor((y - y0_) / height_);
    if (!(b > 0)) return 0;
    return std::min(bands_ - 1, static_cast<std::size_t>(b));
  }
};

// Which side of the x axis a direction lies on: 0 for angles in [0, pi), 1 for [pi, 2 pi).
inline int halfOf(double ox, double oy, double x, double y) {
  return (y > oy || (y == oy && x > ox)) ? 0 : 1;
}
// The exact turn of a ring at its lowest-leftmost vertex, or its floating area where that
// vertex lies on a straight run.
bool counterClockwise(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace calvian::polygon::sweep
