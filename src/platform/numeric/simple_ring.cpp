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

// Two edges meeting at `v`, their far ends a and b (neither equal to v), run back along each other
// when a and b lie on one line through v and on the same side of it. The signs of differences
// of doubles are exact, so the test is too.
bool foldsBack(const Corner& v, const Corner& a, const Corner& b) {
  if (orientation(v.x, v.y, a.x, a.y, b.x, b.y) != 0) return false;
  return sign(a.x - v.x) == sign(b.x - v.x) && sign(a.y - v.y) == sign(b.y - v.y);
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
  bool straight = true;
  for (std::size_t i = 2; i < n && straight; ++i)
    straight = orientation(ring[0].x, ring[0].y, ring[1].x, ring[1].y, ring[i].x, ring[i].y) == 0;
  if (straight) return RingFault::NoArea;

  // Edge i runs from corner i to corner i + 1 (the last back to the first). Adjacent edges share
  // their corner and nothing more; any other two share nothing. The edges are swept by their
  // left ends, each tested against those still open at that abscissa.
  const auto end = [&](std::size_t i) { return ring[(i + 1) % n]; };
  const auto left = [&](std::size_t i) { return std::min(ring[i].x, end(i).x); };
  const auto right = [&](std::size_t i) { return std::max(ring[i].x, end(i).x); };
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
        if (foldsBack(ring[hi], ring[lo], end(hi))) return RingFault::Crossing;
      } else if (lo == 0 && hi == n - 1) {
        if (foldsBack(ring[0], ring[n - 1], ring[1])) return RingFault::Crossing;
      } else if (segmentsMeet(ring[i], end(i), ring[k], end(k))) {
        return RingFault::Crossing;
      }
    }
    open.push_back(i);
  }
  return RingFault::None;
}

}  // namespace calvian::num
