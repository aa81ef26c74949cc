#include "platform/numeric/simple_ring.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/numeric/orientation.h"

namespace calvian::num {
namespace {

struct Corner {
  double x, y;
  bool operator==(const Corner&) const = default;
};

int sign(double v) {
  return (v > 0) - (v < 0);
}

// Whether c, known to lie on the line through a and b, lies on the closed segment a b.
bool withinSegment(const Corner& a, const Corner& b, const Corner& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// Whether the closed segments a b and c d share a point, decided exactly.
bool segmentsMeet(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
  const int d1 = orientation(a.x, a.y, b.x, b.y, c.x, c.y);
  const int d2 = orientation(a.x, a.y, b.x, b.y, d.x, d.y);
  const int d3 = orientation(c.x, c.y, d.x, d.y, a.x, a.y);
  const int d4 = orientation(c.x, c.y, d.x, d.y, b.x, b.y);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && withinSegment(a, b, c)) || (d2 == 0 && withinSegment(a, b, d)) ||
         (d3 == 0 && withinSegment(c, d, a)) || (d4 == 0 && withinSegment(c, d, b));
}

// The distance from c to the closed segment a b.
double distanceToSegment(const Corner& a, const Corner& b, const Corner& c) {
  const double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp((ex * dx + ey * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(ex - t * dx, ey - t * dy);
}

// Two edges meeting at `v`, their far ends a and b (neither equal to v), run back along each other
// when a and b lie on one line through v on the same side of it (decided exactly: the signs of
// differences of doubles are exact), or when one far end lies within `near` of the other edge: a
// spike too thin to enclose anything.
bool foldsBack(const Corner& v, const Corner& a, const Corner& b, double near) {
  if (orientation(v.x, v.y, a.x, a.y, b.x, b.y) == 0 && sign(a.x - v.x) == sign(b.x - v.x) &&
      sign(a.y - v.y) == sign(b.y - v.y))
    return true;
  return distanceToSegment(v, a, b) <= near || distanceToSegment(v, b, a) <= near;
}

// Whether two edges that share no corner meet, or pass within `near` of each other.
bool edgesMeet(const Corner& a, const Corner& b, const Corner& c, const Corner& d, double near) {
  return segmentsMeet(a, b, c, d) || distanceToSegment(a, b, c) <= near ||
         distanceToSegment(a, b, d) <= near || distanceToSegment(c, d, a) <= near ||
         distanceToSegment(c, d, b) <= near;
}

}  // namespace

RingFault simpleRingFault(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) return RingFault::TooFewCorners;
  std::vector<Corner> ring;
  ring.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return RingFault::NotFinite;
    const Corner c{x[i], y[i]};
    if (ring.empty() || !(ring.back() == c)) ring.push_back(c);
  }
  while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
  const std::size_t n = ring.size();
  if (n < 3) return RingFault::TooFewCorners;

  // Edge i runs from corner i to corner i + 1 (the last back to the first). Adjacent edges share
  // their corner and nothing more; any other two share nothing. Edges closer than a billionth of
  // the ring's size count as meeting: what they would enclose between them is no area anyone
  // drew, and an overlay of the coordinates could not tell them apart. The edges are swept by
  // their left ends, each tested against those still open at that abscissa.
  double x0 = ring[0].x, x1 = x0, y0 = ring[0].y, y1 = y0;
  for (const Corner& c : ring)
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  const double near = 1e-9 * std::max(x1 - x0, y1 - y0);
  // Every corner on the line from the first corner to the one farthest from it, or within `near`
  // of it: a ring with no area.
  std::size_t far = 1;
  for (std::size_t i = 2; i < n; ++i)
    if (std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y) >
        std::hypot(ring[far].x - ring[0].x, ring[far].y - ring[0].y))
      far = i;
  const double length = std::hypot(ring[far].x - ring[0].x, ring[far].y - ring[0].y);
  bool straight = true;
  for (std::size_t i = 1; i < n && straight; ++i) {
    const double cross = (ring[far].x - ring[0].x) * (ring[i].y - ring[0].y) -
                         (ring[far].y - ring[0].y) * (ring[i].x - ring[0].x);
    straight =
        orientation(ring[0].x, ring[0].y, ring[far].x, ring[far].y, ring[i].x, ring[i].y) == 0 ||
        std::abs(cross) <= near * length;
  }
  if (straight) return RingFault::NoArea;
  const auto end = [&](std::size_t i) { return ring[(i + 1) % n]; };
  const auto left = [&](std::size_t i) { return std::min(ring[i].x, end(i).x) - near; };
  const auto right = [&](std::size_t i) { return std::max(ring[i].x, end(i).x) + near; };
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return left(a) < left(b) || (left(a) == left(b) && a < b);
  });
  std::vector<std::size_t> open;
  for (std::size_t i : order) {
    const double from = left(i);
    std::erase_if(open, [&](std::size_t k) { return right(k) < from; });
    for (std::size_t k : open) {
      const std::size_t lo = std::min(i, k), hi = std::max(i, k);
      if (hi == lo + 1) {
        if (foldsBack(ring[hi], ring[lo], end(hi), near)) return RingFault::Crossing;
      } else if (lo == 0 && hi == n - 1) {
        if (foldsBack(ring[0], ring[n - 1], ring[1], near)) return RingFault::Crossing;
      } else if (edgesMeet(ring[i], end(i), ring[k], end(k), near)) {
        return RingFault::Crossing;
      }
    }
    open.push_back(i);
  }
  return RingFault::None;
}

}  // namespace calvian::num
