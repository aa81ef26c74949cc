#pragma once

// The order the points are inserted in: CGAL's spatial sort repeated step for step on all cores.
// For a triangulation made whole the triangles' order follows from it; for a strip and the seam,
// whose triangles do not depend on it, it keeps the work of inserting them low.
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/random/linear_congruential.hpp>
#include <boost/random/random_number_generator.hpp>
#include <cstddef>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/numeric/beside.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/releasable_memory.h"
#include "platform/numeric/triangulation_cgal.h"

namespace calvian::num::detail {

// Below this many points a thread of its own costs more than the work it would hide.
constexpr std::size_t kOwnThreadPoints = 65536;

// The insertion order: the points shuffled by a fixed random sequence, then cut into rounds of
// growing size (the last three quarters, then three quarters of the rest, ...), each round put
// in Hilbert-curve order by median splits. This is CGAL's spatial sort with its default settings,
// step for step, with the rounds and the curve's quarters sorted on all cores: the quarters are
// disjoint, so the order does not depend on the number of threads.
class HilbertOrder {
  // A stretch still to be put in curve order: the axis split first and the two directions.
  struct Range {
    PointIterator begin, end;
    int axis;
    bool upAxis, upOther;
  };

 public:
  // The points of x and y with their indices, shuffled. The shuffle moves indices, which are
  // small, on one core, while `beside` runs on the others; the points are then gathered in the
  // shuffled order on all cores.
  template <typename Beside>
  static IndexedPoint* shuffled(std::span<const double> x, std::span<const double> y,
                                ReleasableMemory& into, Beside&& beside) {
    std::optional<num::Beside> besides;
    if (x.size() >= kOwnThreadPoints)
      besides.emplace(std::forward<Beside>(beside));
    else
      beside();
    // In memory of its own when large, which goes back to the system as soon as the points are
    // gathered: the heap may keep what is freed to it, and the triangulation grows from here.
    ReleasableMemory orderMemory(x.size() * sizeof(int));
    const std::span<int> order(reinterpret_cast<int*>(orderMemory.begin()), x.size());
    std::iota(order.begin(), order.end(), 0);
    shuffle(order);
    if (besides) besides->wait();
    IndexedPoint* const points = reinterpret_cast<IndexedPoint*>(into.begin());
    std::uninitialized_default_construct_n(points, x.size());
    constexpr std::size_t kChunk = 65536;
    parallelFor((x.size() + kChunk - 1) / kChunk, [&](std::size_t c) {
      for (std::size_t k = c * kChunk; k < std::min(x.size(), (c + 1) * kChunk); ++k) {
        const int i = order[k];
        points[k] = {x[std::size_t(i)], y[std::size_t(i)], i};
      }
    });
    return points;
  }

  // CGAL's shuffle (CGAL::cpp98::random_shuffle with its fixed random sequence), swap for swap:
  // position i, from the second on, trades places with a position drawn below i + 1. The draws
  // do not depend on what is shuffled, so they are made a few positions ahead and the places
  // they name fetched while the swaps before them are done: on a large survey the swaps would
  // otherwise wait on memory one after another.
  template <typename T>
  static void shuffle(std::span<T> order) {
    boost::rand48 random;
    boost::random_number_generator<boost::rand48, std::ptrdiff_t> draw(random);
    constexpr std::size_t kAhead = 32;
    std::array<std::size_t, kAhead> drawn;
    std::size_t next = 1;  // the next position to draw for
    const auto drawNext = [&] {
      const std::size_t j = std::size_t(draw(std::ptrdiff_t(next) + 1));
      drawn[next % kAhead] = j;
      __builtin_prefetch(&order[j], 1);
      ++next;
    };
    while (next < order.size() && next <= kAhead) drawNext();
    for (std::size_t i = 1; i < order.size(); ++i) {
      std::swap(order[i], order[drawn[i % kAhead]]);
      if (next < order.size()) drawNext();
    }
  }

  // Where the last (largest) round of shuffled points begins; the rounds before it are those of
  // the points before it.
  static PointIterator lastRound(PointIterator begin, PointIterator end) {
    return end - begin >= kRoundThreshold
               ? begin + std::ptrdiff_t(double(end - begin) * kRoundRatio)
               : begin;
  }

  // Puts every round of shuffled points in curve order.
  static void sortInRounds(PointIterator begin, PointIterator end) {
    std::vector<Range> pending;
    while (end - begin >= kRoundThreshold) {
      const PointIterator middle = lastRound(begin, end);
      pending.push_back({middle, end, 0, false, false});
      end = middle;
    }
    pending.push_back({begin, end, 0, false, false});
    sortRanges(std::move(pending), 0);
  }

  // Puts one round in curve order on all threads.
  static void sortRound(PointIterator begin, PointIterator end) {
    sortRanges({Range{begin, end, 0, false, false}}, 0);
  }

  // A round put in curve order piece by piece on other threads, while the pieces already in
  // order are inserted: the pieces follow each other along the curve, and each is done as a
  // whole by one thread, so the order does not depend on the threads. Each step (the cut into
  // pieces, then each piece) is taken by whichever thread claims it first: the inserting thread
  // claims and does any it reaches before a helper has, and waits only for a step another
  // thread is doing. So the insertion goes on whether the helper comes late, or never (all of the
  // pool's threads busy elsewhere), and no count of the pool's threads keeps it going.
  class Pieces {
   public:
    Pieces(PointIterator begin, PointIterator end, unsigned threads)
        : begin_(begin), end_(end), threads_(threads) {}

    // Helps put the round in order: cuts it into pieces unless another thread has, then takes the
    // pieces no thread has taken, in order, on at most `threads` threads. Run beside the
    // insertion; it may also run after it, with nothing left to do.
    void sort() {
      if (!cut()) return;
      std::atomic<std::size_t> next{0};
      parallelFor(
          pieces_.size(),
          [&](std::size_t) {
            for (std::size_t k = next.fetch_add(1); k < pieces_.size(); k = next.fetch_add(1))
              if (take(k)) return;
          },
          1, threads_);
    }

    // Calls insert(begin, end) for each piece in order once it is in order, sorting on this
    // thread what no other thread has taken yet; false when another thread failed to put its part
    // in order (`sort` then says why). What fails on this thread throws here.
    template <typename Insert>
    bool inOrder(Insert&& insert) {
      if (!cut()) return false;
      for (std::size_t k = 0; k < pieces_.size(); ++k) {
        take(k);
        for (char now = done_[k]; now == kTaken; now = done_[k]) done_[k].wait(kTaken);
        if (done_[k] == kFailed) return false;
        insert(pieces_[k].begin, pieces_[k].end);
      }
      return true;
    }

   private:
    // Where the cut into pieces, and each piece, stand.
    static constexpr char kWaiting = 0, kDone = 1, kFailed = 2, kTaken = 3;

    // Claims `state` for this thread: true when it was waiting.
    static bool claim(std::atomic<char>& state) {
      char waiting = kWaiting;
      return state.compare_exchange_strong(waiting, kTaken);
    }
    // Ends a step with `end` and wakes the threads waiting for it.
    static void settle(std::atomic<char>& state, char end) {
      state = end;
      state.notify_all();
    }

    // Makes sure the round is cut: cuts it when no thread has yet, else waits for the thread
    // that does. False when the cut failed.
    bool cut() {
      if (claim(state_)) {
        try {
          pieces_ = splitRanges({Range{begin_, end_, 0, false, false}}, threads_);
          done_ = std::make_unique<std::atomic<char>[]>(pieces_.size());
        } catch (...) {
          settle(state_, kFailed);
          throw;
        }
        settle(state_, kDone);
      }
      for (char now = state_; now == kTaken; now = state_) state_.wait(kTaken);
      return state_ == kDone;
    }

    // Puts piece k in order if no thread has taken it yet; true when this thread did.
    bool take(std::size_t k) {
      if (!claim(done_[k])) return false;
      try {
        sortPiece(pieces_[k]);
      } catch (...) {
        settle(done_[k], kFailed);
        throw;
      }
      settle(done_[k], kDone);
      return true;
    }

    PointIterator begin_, end_;
    unsigned threads_;
    std::vector<Range> pieces_;
    std::unique_ptr<std::atomic<char>[]> done_;
    std::atomic<char> state_{kWaiting};
  };

 private:
  static void sortRanges(std::vector<Range> pending, unsigned threads) {
    pending = splitRanges(std::move(pending), threads);
    parallelFor(
        pending.size(), [&](std::size_t k) { sortPiece(pending[k]); }, 1, threads);
  }

  // The first splits of the large ranges, level by level, until there are enough pieces for
  // every core, each of which can then finish on its own; in curve order.
  static std::vector<Range> splitRanges(std::vector<Range> pending, unsigned threads) {
    const std::size_t enough = 8 * std::size_t(threadCount());
    while (pending.size() < enough) {
      std::vector<std::array<Range, 4>> quarters(pending.size());
      std::vector<char> split(pending.size(), 0);
      parallelFor(
          pending.size(),
          [&](std::size_t k) {
            if (pending[k].end - pending[k].begin < kParallelPiece) return;
            quarters[k] = quartersOf(pending[k]);
            split[k] = 1;
          },
          1, threads);
      std::vector<Range> next;
      for (std::size_t k = 0; k < pending.size(); ++k) {
        if (!split[k])
          next.push_back(pending[k]);
        else
          next.insert(next.end(), quarters[k].begin(), quarters[k].end());
      }
      if (next.size() == pending.size()) break;
      pending = std::move(next);
    }
    return pending;
  }

  static constexpr std::ptrdiff_t kLeafSize = 4;
  static constexpr std::ptrdiff_t kRoundThreshold = 16;
  static constexpr double kRoundRatio = 0.25;
  static constexpr std::ptrdiff_t kParallelPiece = 16384;

  static bool less(int axis, bool up, const IndexedPoint& p, const IndexedPoint& q) {
    const IndexedPoint &a = up ? q : p, &b = up ? p : q;
    return axis == 0 ? a.x < b.x : a.y < b.y;
  }

  // The median split of CGAL's spatial sort: the points before the middle not after it.
  template <int axis, bool up>
  static PointIterator split(PointIterator begin, PointIterator end) {
    if (begin >= end) return begin;
    const PointIterator middle = begin + (end - begin) / 2;
    std::nth_element(begin, middle, end, [](const IndexedPoint& p, const IndexedPoint& q) {
      return less(axis, up, p, q);
    });
    return middle;
  }

  template <int axis, bool upAxis, bool upOther>
  static std::array<Range, 4> quarters(PointIterator m0, PointIterator m4) {
    constexpr int other = (axis + 1) % 2;
    const PointIterator m2 = split<axis, upAxis>(m0, m4);
    const PointIterator m1 = split<other, upOther>(m0, m2);
    const PointIterator m3 = split<other, !upOther>(m2, m4);
    return {Range{m0, m1, other, upOther, upAxis}, Range{m1, m2, axis, upAxis, upOther},
            Range{m2, m3, axis, upAxis, upOther}, Range{m3, m4, other, !upOther, !upAxis}};
  }

  template <int axis, bool upAxis, bool upOther>
  static void sortRecursively(PointIterator begin, PointIterator end) {
    if (end - begin <= kLeafSize) return;
    const auto q = quarters<axis, upAxis, upOther>(begin, end);
    constexpr int other = (axis + 1) % 2;
    sortRecursively<other, upOther, upAxis>(q[0].begin, q[0].end);
    sortRecursively<axis, upAxis, upOther>(q[1].begin, q[1].end);
    sortRecursively<axis, upAxis, upOther>(q[2].begin, q[2].end);
    sortRecursively<other, !upOther, !upAxis>(q[3].begin, q[3].end);
  }

  // The eight states of the curve, dispatched to their compiled recursions.
  template <typename Body>
  static auto dispatch(const Range& r, Body&& body) {
    const int state = r.axis * 4 + r.upAxis * 2 + r.upOther;
    switch (state) {
      case 0:
        return body.template operator()<0, false, false>();
      case 1:
        return body.template operator()<0, false, true>();
      case 2:
        return body.template operator()<0, true, false>();
      case 3:
        return body.template operator()<0, true, true>();
      case 4:
        return body.template operator()<1, false, false>();
      case 5:
        return body.template operator()<1, false, true>();
      case 6:
        return body.template operator()<1, true, false>();
      default:
        return body.template operator()<1, true, true>();
    }
  }

  static std::array<Range, 4> quartersOf(const Range& r) {
    return dispatch(r,
                    [&]<int a, bool ua, bool uo>() { return quarters<a, ua, uo>(r.begin, r.end); });
  }

  static void sortPiece(const Range& r) {
    if (r.end - r.begin <= kLeafSize) return;
    dispatch(r, [&]<int a, bool ua, bool uo>() { sortRecursively<a, ua, uo>(r.begin, r.end); });
  }
};

// Puts points in an order of the kind a triangulation made whole inserts its points in: shuffled
// as the whole shuffles them, then in the same rounds, each along a Hilbert curve through a grid
// over the round (a key per point, sorted by its digits: a few passes over the round, where the
// whole's median splits take one per level). For the strips and their seam, whose triangles do
// not depend on the order, only the work of inserting them. Any order that follows one curve
// through all the points makes that work grow with the layout (a road of cross-sections, a few
// long columns: each point put in beside a long run of those just put in, and many flips); rounds
// keep it near the whole's per point on every layout.
void orderForInsertion(std::span<IndexedPoint> points);

}  // namespace calvian::num::detail
