#include "polygon/crossing_walk.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/value/error.h"
#include "polygon/cleandata.h"

namespace calvian::polygon {
namespace {

[[noreturn]] void lost() {
  throw Error("Polygon boolean operation: the crossing walk does not close");
}

// A marked ring followed once more by itself without its first vertex, so that a search forward
// from any vertex can run past the end of the ring. Positions past the end stand for the ring's
// vertices from the second on; the ring itself is not copied.
class DoubledRing {
 public:
  // `first` and `nextMarked` hold the ring's tables; their former contents go.
  DoubledRing(const MarkedContour& m, std::size_t crossings, std::vector<std::size_t>& first,
              std::vector<std::size_t>& nextMarked)
      : ring_(m.ring), mark_(m.mark), first_(first), nextMarked_(nextMarked) {
    const std::size_t n = mark_.size(), doubled = n == 0 ? 0 : 2 * n - 1;
    first_.assign(crossings + 1, kNone);
    for (std::size_t p = doubled; p-- > 0;) {
      if (markAt(p) <= crossings) first_[markAt(p)] = p;
    }
    nextMarked_.assign(doubled, kNone);
    std::size_t next = kNone;
    for (std::size_t p = doubled; p-- > 0;) {
      nextMarked_[p] = next;
      if (markAt(p) != 0) next = p;
    }
  }

  // One half-step from crossing `from` to the next marked vertex: appends the vertices passed
  // (none for the two copies of a doubled touching point) and returns the crossing reached.
  std::size_t step(std::size_t from, Contour& piece) const {
    if (from >= first_.size() || first_[from] == kNone) lost();
    const std::size_t a = first_[from], b = nextMarked_[a];
    if (b == kNone) lost();
    const std::size_t va = vertex(a), vb = vertex(b);
    const bool doubledTouch =
        b - a == 1 && ring_.x[va] == ring_.x[vb] && ring_.y[va] == ring_.y[vb];
    if (!doubledTouch) {
      const std::size_t n = ring_.size();
      if (b <= n || a >= n) {
        appendRange(piece, ring_, va, va + (b - a));
      } else {
        appendRange(piece, ring_, a, n);
        appendRange(piece, ring_, 1, vb);
      }
    }
    return markAt(b);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const Contour& ring_;
  const std::vector<std::size_t>& mark_;
  std::vector<std::size_t>& first_;       // first position of every crossing number
  std::vector<std::size_t>& nextMarked_;  // next position after p with a non-zero mark

  // The ring vertex at position p of the doubled ring.
  std::size_t vertex(std::size_t p) const { return p < mark_.size() ? p : p - (mark_.size() - 1); }
  std::size_t markAt(std::size_t p) const { return mark_[vertex(p)]; }
};

// The walk's lists, kept from call to call on each thread: most walks go round rings of a few
// vertices, for which going to the heap would cost more than the walk.
struct Scratch {
  std::vector<std::size_t> first1, next1, first2, next2, pending;
  std::vector<char> visited;
  Contour piece;

  // Lets go of buffers a large ring has left behind.
  void trim() {
    constexpr std::size_t kKeepAtMost = 1 << 12;
    if (next1.capacity() > kKeepAtMost || next2.capacity() > kKeepAtMost ||
        piece.x.capacity() > kKeepAtMost) {
      *this = {};
    }
  }
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// The walk: calls take(piece) with every closed piece, in one buffer that the next piece
// reuses. `take` must not walk again on this thread.
template <typename Take>
void walk(const MarkedContour& m1, const MarkedContour& m2, bool firstInside, WalkOrder order,
          Take take) {
  std::size_t n = 0;
  for (std::size_t k : m1.mark) n = std::max(n, k);
  Scratch& work = scratch();
  const DoubledRing d1(m1, n, work.first1, work.next1), d2(m2, n, work.first2, work.next2);
  const DoubledRing& lead = order == WalkOrder::FirstThenSecond ? d1 : d2;
  const DoubledRing& follow = order == WalkOrder::FirstThenSecond ? d2 : d1;

  // The crossings not yet visited, in walking order, from `head` on; visited ones are dropped
  // lazily.
  std::vector<std::size_t>& pending = work.pending;
  std::size_t head = 0;
  pending.clear();
  for (std::size_t k = 1; k <= n; ++k) pending.push_back(k);
  std::vector<char>& visited = work.visited;
  visited.assign(n + 1, 0);
  // Room for as many vertices as both rings hold, which one piece hardly ever exceeds.
  Contour& piece = work.piece;
  piece.x.reserve(m1.ring.size() + m2.ring.size() + 1);
  piece.y.reserve(m1.ring.size() + m2.ring.size() + 1);
  while (true) {
    while (head < pending.size() && visited[pending[head]]) ++head;
    if (head == pending.size()) break;
    // Start at a crossing where ring 1 enters ring 2.
    if (firstInside == (pending[head] % 2 == 1)) {
      pending.push_back(pending[head]);
      ++head;
      while (visited[pending[head]]) ++head;
    }
    const std::size_t start = pending[head];
    std::size_t at = start, steps = 0;
    piece.x.clear();
    piece.y.clear();
    do {
      if (++steps > n) lost();
      visited[at] = 1;
      at = lead.step(at, piece);
      if (at <= n) visited[at] = 1;
      at = follow.step(at, piece);
    } while (at != start);

    if (piece.size() > 2) {
      appendVertex(piece, piece.x.front(), piece.y.front());
      take(piece);
    }
  }
  work.trim();
}

}  // namespace

ContourList crossingWalk(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                         WalkOrder order) {
  ContourList pieces;
  walk(m1, m2, firstInside, order, [&](const Contour& piece) {
    Contour cleaned = cleandata(piece);
    if (isRing(cleaned)) pieces.push_back(std::move(cleaned));
  });
  return pieces;
}

ContourList crossingWalkPieces(const MarkedContour& m1, const MarkedContour& m2, bool firstInside,
                               WalkOrder order) {
  ContourList pieces;
  walk(m1, m2, firstInside, order, [&](const Contour& piece) { pieces.push_back(piece); });
  return pieces;
}

}  // namespace calvian::polygon
