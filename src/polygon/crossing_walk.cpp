#include "polygon/crossing_walk.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/value/error.h"
#include "polygon/cleandata.h"

namespace calvian::polygon {
namespace {

[[noreturn]] void lost() {
  throw Error("Polygon boolean operation: the crossing walk does not close");
}

// A marked ring followed once more by itself without its first vertex, so that a search forward
// from any vertex can run past the end of the ring.
class DoubledRing {
 public:
  DoubledRing(const MarkedContour& m, std::size_t crossings) : ring_(m.ring), mark_(m.mark) {
    appendRange(ring_, m.ring, 1, m.ring.size());
    mark_.insert(mark_.end(), m.mark.begin() + (m.mark.empty() ? 0 : 1), m.mark.end());
    first_.assign(crossings + 1, kNone);
    for (std::size_t p = mark_.size(); p-- > 0;) {
      if (mark_[p] <= crossings) first_[mark_[p]] = p;
    }
    nextMarked_.assign(mark_.size(), kNone);
    std::size_t next = kNone;
    for (std::size_t p = mark_.size(); p-- > 0;) {
      nextMarked_[p] = next;
      if (mark_[p] != 0) next = p;
    }
  }

  // One half-step from crossing `from` to the next marked vertex: appends the vertices passed
  // (none for the two copies of a doubled touching point) and returns the crossing reached.
  std::size_t step(std::size_t from, Contour& piece) const {
    if (from >= first_.size() || first_[from] == kNone) lost();
    const std::size_t a = first_[from], b = nextMarked_[a];
    if (b == kNone) lost();
    const bool doubledTouch = b - a == 1 && ring_.x[a] == ring_.x[b] && ring_.y[a] == ring_.y[b];
    if (!doubledTouch) appendRange(piece, ring_, a, b);
    return mark_[b];
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  Contour ring_;
  std::vector<std::size_t> mark_;
  std::vector<std::size_t> first_;       // first position of every crossing number
  std::vector<std::size_t> nextMarked_;  // next position after p with a non-zero mark
};

}  // namespace

ContourList crossingWalk(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                         WalkOrder order) {
  ContourList pieces;
  for (Contour& piece : crossingWalkPieces(m1, m2, firstInside, order)) {
    Contour cleaned = cleandata(piece);
    if (!cleaned.empty()) pieces.push_back(std::move(cleaned));
  }
  return pieces;
}

ContourList crossingWalkPieces(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                               WalkOrder order) {
  std::size_t n = 0;
  for (std::size_t k : m1.mark) n = std::max(n, k);
  const DoubledRing d1(m1, n), d2(m2, n);
  const DoubledRing& lead = order == WalkOrder::FirstThenSecond ? d1 : d2;
  const DoubledRing& follow = order == WalkOrder::FirstThenSecond ? d2 : d1;

  // The crossings not yet visited, in walking order; visited ones are dropped lazily.
  std::deque<std::size_t> pending;
  for (std::size_t k = 1; k <= n; ++k) pending.push_back(k);
  std::vector<bool> visited(n + 1, false);
  ContourList pieces;
  while (true) {
    while (!pending.empty() && visited[pending.front()]) pending.pop_front();
    if (pending.empty()) break;
    // Start at a crossing where ring 1 enters ring 2.
    if (firstInside == (pending.front() % 2 == 1)) {
      pending.push_back(pending.front());
      pending.pop_front();
      while (visited[pending.front()]) pending.pop_front();
    }
    const std::size_t start = pending.front();
    std::size_t at = start, steps = 0;
    Contour piece;
    do {
      if (++steps > n) lost();
      visited[at] = true;
      at = lead.step(at, piece);
      if (at <= n) visited[at] = true;
      at = follow.step(at, piece);
    } while (at != start);

    if (piece.size() > 2) {
      appendVertex(piece, piece.x.front(), piece.y.front());
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

}  // namespace calvian::polygon
