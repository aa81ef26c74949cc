// The only translation unit that includes CGAL: it builds the Delaunay triangulation and copies it
// into the plain index arrays every other numeric routine works on.
#include "platform/numeric/triangulation.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

#include "platform/numeric/parallel_for.h"
#include "platform/numeric/releasable_memory.h"

namespace calvian::num {

namespace {

// The room a triangulation's vertex and face records are taken from: one allocation sized from
// the point count before any point is inserted, its pages made ready on all cores, so that the
// insertion, which runs on one core, does not wait for the system to clear page after page as
// its containers grow. The vertex records' blocks are taken from its back, back to front, the
// others' from its front, front to back; nothing is given back before the triangulation goes,
// and a block that no longer fits is allocated as usual. The room outlives the triangulation
// that used it, so that what was kept in its face records can be read out while its front is
// given back, the vertex records staying whole at its back.
class RecordRoom {
 public:
  // `backBytes` of the room are meant for the vertex records.
  RecordRoom(std::size_t bytes, std::size_t backBytes)
      : pages_(bytes), back_(bytes), backBytes_(backBytes) {}
  RecordRoom(const RecordRoom&) = delete;
  RecordRoom& operator=(const RecordRoom&) = delete;

  std::byte* begin() const { return pages_.begin(); }
  std::size_t size() const { return pages_.size(); }
  // The bytes meant for the vertex records, at the back.
  std::size_t backBytes() const { return backBytes_; }
  // The end of the blocks taken from the front.
  const std::byte* frontEnd() const { return begin() + used_.load(); }
  // Whether every block was taken from the room.
  bool holdsAll() const { return !overflowed_; }
  // Gives back the room's pages before `to` in steps of at least `least` bytes (see
  // ReleasableMemory::releaseBefore), and how much it has given back.
  void releaseBefore(const void* to, std::size_t least) { pages_.releaseBefore(to, least); }
  // Gives back the room's pages from where the blocks taken from its back begin.
  void releaseBack() { pages_.releaseAfter(begin() + back_.load()); }
  std::size_t released() const { return pages_.released(); }

  // `bytes` aligned to `align` from the front or the back of the part not yet handed out;
  // nullptr when they do not fit.
  void* take(std::size_t bytes, std::size_t align, bool fromBack) {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    const std::size_t back = back_.load(std::memory_order_relaxed);
    void* block = nullptr;
    if (fromBack) {
      if (bytes <= back && (back - bytes) / align * align >= used) {
        back_.store((back - bytes) / align * align, std::memory_order_relaxed);
        block = begin() + back_.load(std::memory_order_relaxed);
      }
    } else {
      const std::size_t at = (used + align - 1) / align * align;
      if (at <= back && bytes <= back - at) {
        used_.store(at + bytes, std::memory_order_relaxed);
        block = begin() + at;
      }
    }
    if (!block) {
      overflowed_ = true;
      return nullptr;
    }
    moves_.fetch_add(1, std::memory_order_release);
    moves_.notify_all();
    return block;
  }

  // Makes the pages of [from, to) ready a slice at a time, each once the blocks taken come near
  // it: what lies before the vertex records front to back, the rest back to front, as the
  // blocks are taken. Pages made ready long before they are written would only add to the
  // process's peak: a slice is made ready once it lies within a lead of the blocks taken, and
  // near the end of either part the lead is at most half of what is left of it, so that the
  // pages made ready ahead never outweigh the points still to insert, which the insertion gives
  // back as it goes; the last slices are left to the insertion. Stops once the room is settled.
  // Run on a thread of its own.
  void readyAhead(std::size_t from, std::size_t to) {
    const std::size_t middle = std::clamp(size() - backBytes_, from, to);
    const auto lead = [](std::size_t left) { return std::min(std::size_t(64) << 20, left / 2); };
    // A slice is at most half the lead, so that the next one can be made ready while the blocks
    // taken are still a slice away from it, however small the part (at a million points the
    // vertex records' part is smaller than 16 MB slices would need).
    const auto slice = [](std::size_t lead, std::size_t left) {
      return std::min({std::size_t(16) << 20, std::max(kLeastReadied, lead / 2), left});
    };
    std::size_t front = from, back = to;
    while (front < middle || back > middle) {
      const unsigned seen = moves_.load(std::memory_order_acquire);
      if (settled_.load()) return;
      const std::size_t used = std::min(used_.load(std::memory_order_relaxed), middle);
      const std::size_t taken = std::max(back_.load(std::memory_order_relaxed), middle);
      bool readied = false;
      if (const std::size_t n = slice(lead(middle - used), middle - front);
          front < middle && front + n <= used + lead(middle - used)) {
        readyPages(begin() + front, n);
        front += n;
        readied = true;
      }
      if (const std::size_t n = slice(lead(taken - middle), back - middle);
          back > middle && back - n + lead(taken - middle) >= taken) {
        back -= n;
        readyPages(begin() + back, n);
        readied = true;
      }
      if (!readied) moves_.wait(seen, std::memory_order_acquire);
    }
  }
  // No block will be taken any more: readying ahead stops.
  void settle() {
    settled_ = true;
    moves_.fetch_add(1, std::memory_order_release);
    moves_.notify_all();
  }
  bool holds(const void* p) const {
    const auto* b = static_cast<const std::byte*>(p);
    return size() > 0 && b >= begin() && b < begin() + size();
  }

  // The room that the record containers made on this thread take their blocks from, while a
  // `Use` of it lasts; the containers made outside any `Use` allocate as usual.
  class Use {
   public:
    explicit Use(RecordRoom& room) : previous_(current()) { current() = &room; }
    ~Use() { current() = previous_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    RecordRoom* previous_;
  };
  static RecordRoom*& current() {
    thread_local RecordRoom* room = nullptr;
    return room;
  }

 private:
  ReleasableMemory pages_;
  // Taken on the inserting thread, read by the one readying pages ahead.
  std::atomic<std::size_t> used_ = 0;  // the front handed out
  std::atomic<std::size_t> back_;      // where the back handed out begins
  std::atomic<unsigned> moves_ = 0;    // blocks taken, and the settling
  std::atomic<bool> settled_ = false;
  std::size_t backBytes_;
  bool overflowed_ = false;
};

// The allocator of CGAL's containers in this file: a container made during a `RecordRoom::Use`
// takes its blocks from that room while they fit, the blocks of records that hold a point (the
// vertices) from its back; every other container, and every block beyond the room, allocates as
// std::allocator does.
template <typename T>
class RecordAllocator {
 public:
  using value_type = T;
  RecordAllocator() noexcept : room_(RecordRoom::current()) {}
  template <typename U>
  RecordAllocator(const RecordAllocator<U>& other) noexcept : room_(other.room()) {}

  T* allocate(std::size_t n) {
    if (room_ && n <= std::size_t(-1) / sizeof(T))
      if (void* p = room_->take(n * sizeof(T), alignof(T), kHoldsPoint)) return static_cast<T*>(p);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (room_ && room_->holds(p)) return;
    std::allocator<T>().deallocate(p, n);
  }

  RecordRoom* room() const { return room_; }
  template <typename U>
  bool operator==(const RecordAllocator<U>& other) const noexcept {
    return room_ == other.room();
  }

 private:
  static constexpr bool kHoldsPoint = requires(const T& record) { record.point(); };
  RecordRoom* room_;
};

}  // namespace

}  // namespace calvian::num

#define CGAL_ALLOCATOR(T) ::calvian::num::RecordAllocator<T>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Hilbert_sort_base.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/random/linear_congruential.hpp>
#include <boost/random/random_number_generator.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/numeric/atomic_extreme.h"
#include "platform/numeric/beside.h"
#include "platform/numeric/face_record.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// A vertex's point index and the last face in the finite-face order that has it as a corner.
struct VertexInfo {
  int index = -1;
  int lastFace = -1;
};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_2<Kernel, FaceRecord<>>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// Makes `dt` with its record containers taking their blocks from `room`. The caller holds `dt`
// after the room, so that it goes first on every path.
void makeIn(RecordRoom& room, std::optional<Delaunay>& dt) {
  const RecordRoom::Use use(room);
  dt.emplace();
}
// A point to insert and its index in the input.
struct IndexedPoint {
  double x, y;
  int index;
};
using PointIterator = IndexedPoint*;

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
  static void shuffle(std::span<int> order) {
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
  // whole by one thread, so the order does not depend on the threads.
  class Pieces {
   public:
    Pieces(PointIterator begin, PointIterator end) : begin_(begin), end_(end) {}

    // Cuts the round into pieces, then puts them in order one after the other, each taken by
    // the next thread that comes free, on at most `threads` threads. Run on a thread of its own.
    void sort(unsigned threads) {
      try {
        pieces_ = splitRanges({Range{begin_, end_, 0, false, false}}, threads);
        done_ = std::make_unique<std::atomic<char>[]>(pieces_.size());
        state_ = kDone;
      } catch (...) {
        state_ = kFailed;
        state_.notify_all();
        throw;
      }
      state_.notify_all();
      std::atomic<std::size_t> next{0};
      try {
        parallelFor(
            pieces_.size(),
            [&](std::size_t) {
              const std::size_t k = next.fetch_add(1);
              sortPiece(pieces_[k]);
              done_[k] = kDone;
              done_[k].notify_all();
            },
            1, threads);
      } catch (...) {
        // No piece is being sorted any more: the insertion stops at the first one not done.
        for (std::size_t k = 0; k < pieces_.size(); ++k)
          if (done_[k] == kWaiting) {
            done_[k] = kFailed;
            done_[k].notify_all();
          }
        throw;
      }
    }

    // Calls insert(begin, end) for each piece in order once it is in order; false when the
    // pieces could not all be put in order (the sort then says why).
    template <typename Insert>
    bool inOrder(Insert&& insert) {
      state_.wait(kWaiting);
      if (state_ == kFailed) return false;
      for (std::size_t k = 0; k < pieces_.size(); ++k) {
        done_[k].wait(kWaiting);
        if (done_[k] == kFailed) return false;
        insert(pieces_[k].begin, pieces_[k].end);
      }
      return true;
    }

   private:
    // Where the cutting into pieces, and each piece, stand.
    static constexpr char kWaiting = 0, kDone = 1, kFailed = 2;
    PointIterator begin_, end_;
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

  template <int axis, bool up>
  static PointIterator split(PointIterator begin, PointIterator end) {
    return CGAL::internal::hilbert_split(
        begin, end,
        [](const IndexedPoint& p, const IndexedPoint& q) { return less(axis, up, p, q); });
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

// The coordinates of a point that the vertex records do not give: a point inserted where a
// vertex already stood, or the point whose index a vertex gave up for a lower one. A vertex has
// the coordinates of the first point inserted there, which equal those of the others there but
// may differ in the sign of a zero; so a point's first record is its own coordinates.
struct PointAside {
  int index;
  double x, y;
};

// What the insertion leaves beside the records: the indices of the points that share a vertex
// with a lower index, and the coordinates of the points that a vertex does not give.
struct Inserted {
  std::vector<int> unused;
  std::vector<PointAside> aside;
};

// Inserts a point, its walk starting at `hint`, which it leaves at the point's vertex. A vertex
// keeps the lowest index of the points at its position; the others there are noted aside.
template <typename Dt>
void insertOne(Dt& dt, const IndexedPoint& p, typename Dt::Face_handle& hint, Inserted& inserted) {
  const std::size_t before = dt.number_of_vertices();
  const typename Dt::Vertex_handle v = dt.insert(Kernel::Point_2(p.x, p.y), hint);
  if (dt.number_of_vertices() > before) {
    v->info().index = p.index;
  } else {
    const int held = v->info().index;
    inserted.aside.push_back({p.index, p.x, p.y});
    if (p.index < held) inserted.aside.push_back({held, v->point().x(), v->point().y()});
    inserted.unused.push_back(std::max(held, p.index));
    v->info().index = std::min(held, p.index);
  }
  hint = v->face();
}

// Inserts points in order, each walk starting where the last ended. The points inserted are
// given back from `points` as the insertion goes: in eighths, but the last eighth as it is
// inserted, for by then the room is all but full and what the points still hold adds to its peak.
void insertInOrder(Delaunay& dt, const IndexedPoint* begin, const IndexedPoint* end,
                   Delaunay::Face_handle& hint, Inserted& inserted, ReleasableMemory& points) {
  constexpr std::ptrdiff_t kGiveBack = 65536;
  const auto* lastEighth = points.begin() + points.size() / 8 * 7;
  for (const IndexedPoint* p = begin; p != end; ++p) {
    if ((p - begin) % kGiveBack == 0)
      points.releaseBefore(
          p, reinterpret_cast<const std::byte*>(p) < lastEighth ? points.size() / 8 : 0);
    insertOne(dt, *p, hint, inserted);
  }
}

// Inserts the points in Hilbert order and says what it left beside the records. `letGo` is
// called once the points are taken in: x and y are not read afterwards. With more than one core, a
// large last round (three quarters of the points) is put in order on the other cores while the
// rounds before it are inserted, piece by piece, and each of its pieces is inserted as soon as it
// is in order.
//
// The pages of the room that the records are taken from are made ready on the other cores: those
// the first rounds fill (at both of its ends) while the insertion order is drawn on one core, the
// others (between them) a little ahead of the insertion that fills them, while the points not
// yet inserted are still held.
template <typename LetGo>
Inserted insertPoints(Delaunay& dt, RecordRoom& room, std::span<const double> x,
                      std::span<const double> y, LetGo&& letGo) {
  // The first rounds hold a quarter of the points, and take about as much of either end.
  const std::size_t frontPart = (room.size() - room.backBytes()) / 10 * 3;
  const std::size_t backPart = room.backBytes() / 10 * 3;
  const std::size_t middle = room.size() - frontPart - backPart;
  ReleasableMemory points(x.size() * sizeof(IndexedPoint));
  const PointIterator begin = HilbertOrder::shuffled(x, y, points, [&] {
    readyPages(room.begin(), frontPart);
    readyPages(room.begin() + frontPart + middle, backPart);
  });
  letGo();
  const PointIterator end = begin + x.size();
  const PointIterator last = HilbertOrder::lastRound(begin, end);
  HilbertOrder::sortInRounds(begin, last);
  Delaunay::Face_handle hint;
  Inserted inserted;
  const unsigned threads = threadCount();
  if (threads > 1 && std::size_t(end - last) >= kOwnThreadPoints) {
    HilbertOrder::Pieces pieces(last, end);
    num::Beside ordered([&] { pieces.sort(threads - 1); });
    // The readying waits for blocks until the room is settled, which it is on every way out from
    // here, before the readying is waited for; nothing that can fail (such as starting a thread)
    // comes between.
    const num::Beside readied([&] { room.readyAhead(frontPart, frontPart + middle); });
    struct Settle {
      RecordRoom& room;
      ~Settle() { room.settle(); }
    } const settle{room};
    insertInOrder(dt, begin, last, hint, inserted, points);
    pieces.inOrder([&](PointIterator from, PointIterator to) {
      insertInOrder(dt, from, to, hint, inserted, points);
    });
    ordered.wait();
  } else {
    HilbertOrder::sortRound(last, end);
    readyPages(room.begin() + frontPart, middle);
    insertInOrder(dt, begin, last, hint, inserted, points);
    insertInOrder(dt, last, end, hint, inserted, points);
  }
  return inserted;
}

using Face = Delaunay::Face;
using Vertex = Delaunay::Vertex;
static_assert(sizeof(Face) == 6 * sizeof(void*), "a face holds its corners and neighbours only");

// The bytes a record container of CGAL asks for to hold `count` records of type T: blocks of
// growing length, each with the room of two more records, which mark its ends.
template <typename T>
std::size_t containerBytes(std::size_t count) {
  std::size_t capacity = 0, block = CGAL_INIT_COMPACT_CONTAINER_BLOCK_SIZE, records = 0;
  while (capacity < count) {
    records += block + 2;
    capacity += block;
    block += CGAL_INCREMENT_COMPACT_CONTAINER_BLOCK_SIZE;
  }
  return records * sizeof(T);
}

// The room for the records of the triangulation of `points` distinct points: the 2 * points - 2
// faces that a triangulation of the plane closed at infinity has (the faces during insertion are
// never more than at its end), and at the back a vertex for each point and the one at infinity.
// Points that share a position leave part of it unused.
RecordRoom recordRoom(std::size_t points) {
  if (points < 3) return RecordRoom(0, 0);
  const std::size_t vertices = containerBytes<Vertex>(points + 1);
  return RecordRoom(containerBytes<Face>(2 * points - 2) + vertices, vertices);
}

// The finite faces are numbered in CGAL's order. CGAL keeps its faces in a few hundred blocks,
// and walks a block in address order, so the numbers are known from the faces' addresses: a
// stretch is a run of finite faces lying next to each other in memory with consecutive numbers,
// broken by the infinite faces, the free places and the ends of the blocks. No face needs a
// record of its own number.
class FaceNumbers {
 public:
  struct Stretch {
    std::uintptr_t begin;  // the first face's address
    int first, count;      // its number and the number of faces
    Face& face(int k) const { return reinterpret_cast<Face*>(begin)[k]; }
    const std::byte* bytes(int k) const {
      return reinterpret_cast<const std::byte*>(begin + std::uintptr_t(k) * kSize);
    }
  };

  // The stretches in number order. Each vertex notes the last face having it as a corner: the
  // largest number among its faces, kept on all cores when there are several, else as the faces
  // pass here in number order.
  explicit FaceNumbers(Delaunay& dt) {
    const bool alone = threadCount() == 1;
    int number = 0;
    bool open = false;
    for (auto f = dt.all_faces_begin(); f != dt.all_faces_end(); ++f) {
      if (dt.is_infinite(f)) {
        open = false;
        continue;
      }
      const std::uintptr_t at = address(*f);
      if (open && at == stretches_.back().begin + std::uintptr_t(stretches_.back().count) * kSize)
        ++stretches_.back().count;
      else
        stretches_.push_back({at, number, 1});
      open = true;
      if (alone)
        for (int k = 0; k < 3; ++k) f->vertex(k)->info().lastFace = number;
      ++number;
    }
    count_ = number;
    if (!alone) noteLastFaces();
    byAddress_ = stretches_;
    std::sort(byAddress_.begin(), byAddress_.end(),
              [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
    indexCells();
  }

  int count() const { return count_; }
  const std::vector<Stretch>& stretches() const { return stretches_; }

  // Faces [begin, end) of a stretch: the stretches cut into pieces of at most kPiece faces, for
  // the threads.
  struct Piece {
    const Stretch* stretch;
    int begin, end;
  };
  static constexpr int kPiece = 65536;
  std::vector<Piece> pieces() const {
    std::vector<Piece> out;
    for (const Stretch& s : stretches_)
      for (int k = 0; k < s.count; k += kPiece)
        out.push_back({&s, k, std::min(s.count, k + kPiece)});
    return out;
  }

  // The number of face f, -1 for an infinite face; `near` is looked in first.
  int operator()(const Face& f, const Stretch& near) const {
    const std::uintptr_t at = address(f);
    if (at - near.begin < std::uintptr_t(near.count) * kSize)
      return near.first + int((at - near.begin) / kSize);
    if (at - lowest_ >= span_) return -1;
    // The stretch holding f is among those reaching into its cell, found by bisection.
    const std::size_t cell = (at - lowest_) >> shift_;
    const std::size_t to = cell + 1 < firstInCell_.size() ? std::size_t(firstInCell_[cell + 1]) + 1
                                                          : byAddress_.size();
    auto s = std::upper_bound(byAddress_.begin() + firstInCell_[cell],
                              byAddress_.begin() + std::ptrdiff_t(to), at,
                              [](std::uintptr_t a, const Stretch& t) { return a < t.begin; });
    if (s == byAddress_.begin()) return -1;
    --s;
    return at - s->begin < std::uintptr_t(s->count) * kSize
               ? s->first + int((at - s->begin) / kSize)
               : -1;
  }

 private:
  static constexpr std::uintptr_t kSize = sizeof(Face);
  static std::uintptr_t address(const Face& f) { return reinterpret_cast<std::uintptr_t>(&f); }

  // Each corner of each face keeps the largest of its faces' numbers, in pieces of the stretches
  // on all cores: the pieces may share corners, so the largest is kept by an atomic exchange.
  void noteLastFaces() {
    const std::vector<Piece> parts = pieces();
    parallelFor(parts.size(), [&](std::size_t p) {
      const Stretch& s = *parts[p].stretch;
      for (int k = parts[p].begin; k < parts[p].end; ++k)
        for (int c = 0; c < 3; ++c) keepGreatest(s.face(k).vertex(c)->info().lastFace, s.first + k);
    });
  }

  // Cuts the address range of the faces into cells of a power of two bytes, at most one for
  // every eight faces, and notes for each cell the first stretch (by address) that reaches into it.
  void indexCells() {
    if (byAddress_.empty()) return;
    lowest_ = byAddress_.front().begin;
    span_ = byAddress_.back().begin + std::uintptr_t(byAddress_.back().count) * kSize - lowest_;
    shift_ = 12;
    while ((span_ >> shift_) > std::uintptr_t(count_) / 8 + 1) ++shift_;
    firstInCell_.resize(std::size_t((span_ - 1) >> shift_) + 1);
    std::size_t s = 0;
    for (std::size_t cell = 0; cell < firstInCell_.size(); ++cell) {
      const std::uintptr_t start = lowest_ + (std::uintptr_t(cell) << shift_);
      while (byAddress_[s].begin + std::uintptr_t(byAddress_[s].count) * kSize <= start) ++s;
      firstInCell_[cell] = int(s);
    }
  }

  std::vector<Stretch> stretches_, byAddress_;
  int count_ = 0;
  std::uintptr_t lowest_ = 0, span_ = 0;
  int shift_ = 12;
  std::vector<int> firstInCell_;
};

// A face's numbers as the index arrays hold them: its corners' points, then its neighbours'
// faces (-1 across the hull).
std::array<int, 6> faceNumbers(const Face& f, const FaceNumbers& numbers,
                               const FaceNumbers::Stretch& s) {
  std::array<int, 6> out;
  for (int c = 0; c < 3; ++c) {
    out[std::size_t(c)] = f.vertex(c)->info().index;
    out[std::size_t(3 + c)] = numbers(*f.neighbor(c), s);
  }
  return out;
}

// The finite faces read out of CGAL's records into the index arrays on all cores; each vertex
// notes the last face having it as a corner. The records and the arrays are not held
// whole at once: while the triangulation stands, each face's numbers are kept in its own record;
// the faces then go, and the numbers are copied out in face order, a wave of faces at a time, the
// room before the next wave given back in steps that start small. That needs the faces to lie in
// the room front to back in their order; where they do not (a block taken beyond the room), they
// are copied while the triangulation stands. The vertices stay.
void copyFaces(Delaunay& dt, RecordRoom& room, IndexTriples& triangles, IndexTriples& neighbours) {
  // Taken before anything else, so that the triangles go where the sorted points were.
  triangles.resize(dt.number_of_faces());
  neighbours.resize(dt.number_of_faces());
  const FaceNumbers numbers(dt);
  triangles.resize(std::size_t(numbers.count()));
  neighbours.resize(std::size_t(numbers.count()));
  using Piece = FaceNumbers::Piece;
  const std::vector<Piece> pieces = numbers.pieces();
  const auto put = [&](std::size_t t, const std::array<int, 6>& n) {
    triangles[t] = {n[0], n[1], n[2]};
    neighbours[t] = {n[3], n[4], n[5]};
  };
  const std::vector<FaceNumbers::Stretch>& stretches = numbers.stretches();
  const bool frontToBack = room.holdsAll() && std::adjacent_find(stretches.begin(), stretches.end(),
                                                                 [](const auto& a, const auto& b) {
                                                                   return b.begin <= a.begin;
                                                                 }) == stretches.end();
  if (!frontToBack) {
    parallelFor(pieces.size(), [&](std::size_t p) {
      const FaceNumbers::Stretch& s = *pieces[p].stretch;
      for (int k = pieces[p].begin; k < pieces[p].end; ++k)
        put(std::size_t(s.first + k), faceNumbers(s.face(k), numbers, s));
    });
    return;
  }
  parallelFor(pieces.size(), [&](std::size_t p) {
    const FaceNumbers::Stretch& s = *pieces[p].stretch;
    for (int k = pieces[p].begin; k < pieces[p].end; ++k) {
      Face& f = s.face(k);
      f.keep(faceNumbers(f, numbers, s));
    }
  });
  const Face& first = stretches.front().face(0);
  const std::ptrdiff_t keptAt = first.kept() - reinterpret_cast<const std::byte*>(&first);
  // Clearing a face record writes only where its container marks it, away from what it kept.
  dt.tds().faces().clear();
  // A wave is a piece for every thread.
  const std::size_t wave = threadCount();
  for (std::size_t from = 0; from < pieces.size(); from += wave) {
    const std::size_t to = std::min(pieces.size(), from + wave);
    parallelFor(to - from, [&](std::size_t w) {
      const Piece& piece = pieces[from + w];
      const FaceNumbers::Stretch& s = *piece.stretch;
      for (int k = piece.begin; k < piece.end; ++k) {
        std::array<int, 6> n;
        std::memcpy(n.data(), s.bytes(k) + keptAt, sizeof n);
        put(std::size_t(s.first + k), n);
      }
    });
    // Steps as large as what is given back before them, up to an eighth of the room: the arrays
    // written ahead of a step never take more than the records given back before it.
    room.releaseBefore(
        to < pieces.size() ? pieces[to].stretch->bytes(pieces[to].begin) : room.frontEnd(),
        std::min(room.released(), room.size() / 8));
  }
}

// The coordinates of every point and the triangle of every vertex's point (the last face having
// it as a corner, -1 without faces) read back from the vertex records on all cores; then the
// coordinates noted aside, bit for bit as they were given, and -1 as the triangle of the points
// that share a vertex with a lower index. Every point is either a vertex's or noted aside, so
// everything is written, into pages made ready on all cores.
void readVertices(const Delaunay& dt, const Inserted& inserted, std::size_t count, Coordinates& x,
                  Coordinates& y, PointTriangles& vertexTriangle) {
  for (Coordinates* to : {&x, &y}) {
    to->reserve(count);
    readyPages(to->data(), count * sizeof(double));
    to->resize(count);
  }
  vertexTriangle.reserve(count);
  readyPages(vertexTriangle.data(), count * sizeof(int));
  vertexTriangle.resize(count);
  const auto& vertices = dt.tds().vertices();
  constexpr std::size_t kChunk = 65536;
  parallelFor((vertices.capacity() + kChunk - 1) / kChunk, [&](std::size_t c) {
    for (std::size_t k = c * kChunk; k < std::min(vertices.capacity(), (c + 1) * kChunk); ++k) {
      if (!vertices.is_used(k)) continue;
      const Vertex& v = vertices[k];
      const int i = v.info().index;
      if (i < 0) continue;  // the vertex at infinity
      x[std::size_t(i)] = v.point().x();
      y[std::size_t(i)] = v.point().y();
      vertexTriangle[std::size_t(i)] = v.info().lastFace;
    }
  });
  // Backwards, so that each point's first record is the one that stays.
  for (auto a = inserted.aside.rbegin(); a != inserted.aside.rend(); ++a) {
    x[std::size_t(a->index)] = a->x;
    y[std::size_t(a->index)] = a->y;
  }
  for (const int i : inserted.unused) vertexTriangle[std::size_t(i)] = -1;
}

// The triangulation of the points, made whole on one core: its state, and when there are
// triangles, their corners and neighbours in the order CGAL keeps them. The coordinates and
// each point's last triangle are read back from the records.
TriangulationState wholeTriangulation(std::span<const double> x, std::span<const double> y,
                                      const std::function<void()>& letGo, IndexTriples& triangles,
                                      IndexTriples& neighbours, Coordinates& xOut,
                                      Coordinates& yOut, PointTriangles& vertexTriangle) {
  TriangulationState state = TriangulationState::Ok;
  const std::size_t count = x.size();
  RecordRoom room = recordRoom(count);
  std::optional<Delaunay> dt;
  makeIn(room, dt);
  const Inserted inserted = insertPoints(*dt, room, x, y, letGo);
  if (dt->dimension() < 2)
    state = dt->number_of_vertices() < 3 ? TriangulationState::TooFewPoints
                                         : TriangulationState::Collinear;
  else
    copyFaces(*dt, room, triangles, neighbours);
  // Once the faces are out: what is read from the vertices costs no more than the face records
  // given back.
  readVertices(*dt, inserted, count, xOut, yOut, vertexTriangle);
  return state;
}

// Made in strips side by side: the points are cut along x into strips, each triangulated on a
// core of its own. A triangle of a strip whose circle lies within the strip's reach along x (no
// point of another strip in or on it) is a triangle of the whole. The corners of the others, and
// of the strip's hull, are triangulated together once more: of that seam, the triangles that lie
// where the strips' sure triangles do not are those of the whole there. Reached from the strips'
// sure triangles across the edges that bound them, they complete the triangulation. CGAL decides
// points on one circle by a perturbation that depends on their positions only, so the triangles
// are those of the points inserted whole, in any order.

// The least number of points made in strips, and the most strips: a power of two, each strip
// holding at least half the least number.
constexpr std::size_t kStripPoints = std::size_t{1} << 17;
constexpr std::size_t kMostStrips = 16;
std::atomic<std::size_t> gStripPoints{kStripPoints};
std::atomic<std::size_t> gStripTriangulations{0};

// Whether the circle through a, b and c lies, disc and all, strictly between the lines x = left
// and x = right with room to spare for the rounding in finding it: then no point beyond those
// lines lies in or on it. A triangle too flat to tell answers no.
bool discBetween(const Kernel::Point_2& a, const Kernel::Point_2& b, const Kernel::Point_2& c,
                 double left, double right) {
  const double bx = b.x() - a.x(), by = b.y() - a.y(), cx = c.x() - a.x(), cy = c.y() - a.y();
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double inverse = 1 / (2 * (bx * cy - by * cx));
  const double ux = (cy * b2 - by * c2) * inverse, uy = (bx * c2 - cx * b2) * inverse;
  // How far rounding can move the centre and the radius: the terms' sizes over the determinant,
  // with ample room (thousands of units in the last place).
  const double across = std::fabs(inverse);
  const double cancel = 2 * (std::fabs(bx * cy) + std::fabs(by * cx)) * across;
  if (!(cancel < 0x1p20)) return false;
  const double terms =
      (std::fabs(cy) * b2 + std::fabs(by) * c2 + std::fabs(bx) * c2 + std::fabs(cx) * b2) * across;
  const double reach = std::fabs(ux) + std::fabs(uy);  // at least the radius
  const double slack = 0x1p-40 * (reach * (cancel + 1) + terms + std::fabs(a.x()));
  const double centre = a.x() + ux;
  // The room on either side, beyond the slack, exceeds the radius.
  const double toLeft = centre - slack - left, toRight = right - centre - slack;
  const double r2 = ux * ux + uy * uy;
  return toLeft > 0 && toRight > 0 && toLeft * toLeft > r2 && toRight * toRight > r2;
}

using FaceHandle = Delaunay::Face_handle;

// How the curve turns within a cell as its quarters are taken, two bits: the cell's coordinates
// swapped (1), and both turned end for end (2). Entry (turn, x bit, y bit) holds the quarter's
// place within the cell in its low two bits and the quarter's turn above them.
constexpr std::array<std::uint8_t, 16> kHilbertSteps = [] {
  std::array<std::uint8_t, 16> steps{};
  for (unsigned turn = 0; turn < 4; ++turn)
    for (unsigned bx = 0; bx < 2; ++bx)
      for (unsigned by = 0; by < 2; ++by) {
        unsigned x = turn & 1 ? by : bx, y = turn & 1 ? bx : by;
        if (turn & 2) x ^= 1, y ^= 1;
        unsigned next = turn;
        if (y == 0) next ^= x == 1 ? 3 : 1;
        steps[turn << 2 | bx << 1 | by] = std::uint8_t(((3 * x) ^ y) | next << 2);
      }
  return steps;
}();

// The place of cell (x, y) of a grid of 2^levels by 2^levels cells along a Hilbert curve
// through it: the quarter taken at each level, from the coarsest, by table.
std::uint32_t hilbertPlace(std::uint32_t x, std::uint32_t y, int levels) {
  std::uint32_t place = 0, turn = 0;
  for (int level = levels - 1; level >= 0; --level) {
    const std::uint8_t step =
        kHilbertSteps[turn << 2 | ((x >> level) & 1) << 1 | ((y >> level) & 1)];
    place = place << 2 | (step & 3u);
    turn = step >> 2;
  }
  return place;
}

// Puts points in the order of a Hilbert curve through their bounding box, on the calling thread:
// for the strips, whose triangles do not depend on the order they are inserted in, only the time
// it takes. The curve runs through about as many cells as there are points (a finer one orders
// them no better for the insertion); points in one cell keep their order.
void orderAlongCurve(std::vector<IndexedPoint>& points) {
  const std::size_t n = points.size();
  if (n < 2) return;
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const IndexedPoint& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  int levels = 1;
  while (levels < 15 && (std::size_t{1} << (2 * levels)) < n) ++levels;
  const double cells = double(1u << levels);
  const auto cell = [cells](double v, double lo, double hi) {
    const double f = hi > lo ? (v - lo) / (hi - lo) * cells : 0.0;
    return f >= cells - 1 ? std::uint32_t(cells - 1) : f > 0 ? std::uint32_t(f) : 0u;
  };
  // Each point's place above its position in the list, sorted by the place in digits of 11 bits
  // from the lowest, each pass keeping the order of the one before.
  std::vector<std::uint64_t> keys(n), sorted(n);
  for (std::size_t k = 0; k < n; ++k)
    keys[k] =
        std::uint64_t(hilbertPlace(cell(points[k].x, x0, x1), cell(points[k].y, y0, y1), levels))
            << 32 |
        k;
  constexpr int kDigit = 11;
  for (int shift = 32; shift < 32 + 2 * levels; shift += kDigit) {
    std::vector<std::size_t> at((std::size_t{1} << kDigit) + 1, 0);
    const auto digit = [shift](std::uint64_t key) {
      return std::size_t(key >> shift) & ((std::size_t{1} << kDigit) - 1);
    };
    for (const std::uint64_t key : keys) ++at[digit(key) + 1];
    for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
    for (const std::uint64_t key : keys) sorted[at[digit(key)]++] = key;
    keys.swap(sorted);
  }
  std::vector<IndexedPoint> ordered(n);
  for (std::size_t k = 0; k < n; ++k) ordered[k] = points[keys[k] & 0xffffffffu];
  points = std::move(ordered);
}

// What a strip's face keeps over its corners once they are read: its corners' points (-1 for
// the vertex at infinity) and its number among the strip's sure faces (-1 for the others).
struct StripFace {
  std::array<int, 3> corners;
  int number;

  static StripFace of(FaceHandle f) {
    std::array<int, 6> kept;
    std::memcpy(kept.data(), f->kept(), sizeof kept);
    return {{kept[0], kept[1], kept[2]}, kept[3]};
  }
};

// A strip of the points and what its triangulation gives the whole. A vertex's lastFace marks
// it a corner of the seam.
struct Strip {
  std::vector<IndexedPoint> points;
  // The greatest x of the points in the strips before it and the least of those after it.
  double left = -std::numeric_limits<double>::infinity();
  double right = std::numeric_limits<double>::infinity();
  // The room its records are taken from, and then its triangulation.
  std::unique_ptr<RecordRoom> room;
  std::optional<Delaunay> dt;
  std::size_t vertices = 0;        // its distinct positions
  std::size_t sure = 0;            // its faces that are the whole's
  std::size_t first = 0;           // the whole's number of its first sure face
  std::vector<IndexedPoint> seam;  // the corners of its other faces and of its hull
  // The sure faces' edges to the others, as they run counter-clockwise round the sure face.
  struct Border {
    int from, to, face;
  };
  std::vector<Border> borders;

  // Triangulates the strip and sorts its faces. A face's corners are not read once it is sorted:
  // it keeps its points and its number over them (StripFace).
  void build() {
    orderAlongCurve(points);
    room.reset(new RecordRoom(recordRoom(points.size())));
    makeIn(*room, dt);
    FaceHandle hint;
    Inserted inserted;
    for (const IndexedPoint& p : points) insertOne(*dt, p, hint, inserted);
    std::vector<IndexedPoint>().swap(points);
    const bool flat = dt->dimension() < 2;
    for (auto v = dt->finite_vertices_begin(); v != dt->finite_vertices_end(); ++v)
      v->info().lastFace = flat ? 1 : 0;
    if (!flat) {
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        const bool isSure =
            !dt->is_infinite(f) && discBetween(f->vertex(0)->point(), f->vertex(1)->point(),
                                               f->vertex(2)->point(), left, right);
        if (!isSure)
          for (int k = 0; k < 3; ++k)
            if (!dt->is_infinite(f->vertex(k))) f->vertex(k)->info().lastFace = 1;
        f->keep({f->vertex(0)->info().index, f->vertex(1)->info().index, f->vertex(2)->info().index,
                 isSure ? int(sure++) : -1, 0, 0});
      }
      // The borders, found from the other faces, which are few: an edge runs one way round one
      // face and the other way round the other.
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        const StripFace face = StripFace::of(f);
        if (face.number >= 0) continue;
        for (int k = 0; k < 3; ++k)
          if (const int sureFace = StripFace::of(f->neighbor(k)).number; sureFace >= 0)
            borders.push_back({face.corners[std::size_t((k + 2) % 3)],
                               face.corners[std::size_t((k + 1) % 3)], sureFace});
      }
    }
    for (auto v = dt->finite_vertices_begin(); v != dt->finite_vertices_end(); ++v)
      if (v->info().lastFace) seam.push_back({v->point().x(), v->point().y(), v->info().index});
    vertices = dt->number_of_vertices();
    // No vertex is read once the faces keep their points: the vertex records go before the faces
    // are written.
    if (!flat) {
      dt->tds().vertices().clear();
      room->releaseBack();
    }
  }

  // Writes its sure faces from number `at` on, each neighbour among them by its number there,
  // and their last face for its points, then lets its triangulation go. The neighbour across a
  // border is written -1: the seam's face there, if any, is written over it once the seam is made.
  void write(std::size_t at, IndexTriples& triangles, IndexTriples& neighbours,
             PointTriangles& lastTriangle) {
    if (sure > 0)
      for (auto f = dt->all_faces_begin(); f != dt->all_faces_end(); ++f) {
        const StripFace face = StripFace::of(f);
        if (face.number < 0) continue;
        const std::size_t t = at + std::size_t(face.number);
        triangles[t] = face.corners;
        for (const int p : face.corners) lastTriangle[std::size_t(p)] = int(t);
        for (int k = 0; k < 3; ++k) {
          const int next = StripFace::of(f->neighbor(k)).number;
          neighbours[t][std::size_t(k)] = next >= 0 ? int(at) + next : -1;
        }
      }
    // Clearing a face record writes only where its container marks it, away from what it kept,
    // and reads no corner; the vertices are gone.
    if (dt->dimension() == 2) dt->tds().faces().clear();
    dt.reset();
    room.reset();
  }
};

// The points cut into `count` strips along x, in (x, y) order: a position's points all fall in
// one strip. The cuts are taken from a sample of the points.
std::vector<Strip> stripsOf(std::span<const double> x, std::span<const double> y,
                            std::size_t count) {
  using Position = std::pair<double, double>;
  const std::size_t n = x.size(), step = std::max<std::size_t>(1, n / 8192);
  std::vector<Position> sample;
  for (std::size_t i = 0; i < n; i += step) sample.push_back({x[i], y[i]});
  std::sort(sample.begin(), sample.end());
  std::vector<Position> cuts;
  for (std::size_t s = 1; s < count; ++s) cuts.push_back(sample[s * sample.size() / count]);
  const auto stripOf = [&](std::size_t i) {
    return std::size_t(std::upper_bound(cuts.begin(), cuts.end(), Position{x[i], y[i]}) -
                       cuts.begin());
  };
  constexpr std::size_t kChunk = 65536;
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  // Chunk c, strip s: at[c * count + s], and so for the reach of its points below. A chunk
  // counts, places and spans its points in lists of its own and writes its rows once: the short
  // rows of neighbouring chunks share cache lines.
  std::vector<std::size_t> at(chunks * count, 0);
  parallelFor(chunks, [&](std::size_t c) {
    std::vector<std::size_t> counted(count, 0);
    for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) ++counted[stripOf(i)];
    std::copy(counted.begin(), counted.end(), at.begin() + std::ptrdiff_t(c * count));
  });
  std::vector<Strip> strips(count);
  // Each strip's list is made on a core of its own: the system clears its fresh pages as it is
  // first written, millions of points' worth.
  parallelFor(count, [&](std::size_t s) {
    std::size_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) total += std::exchange(at[c * count + s], total);
    strips[s].points.resize(total);
  });
  constexpr std::array<double, 2> kNoReach{std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity()};
  std::vector<std::array<double, 2>> reach(chunks * count);
  parallelFor(chunks, [&](std::size_t c) {
    const std::ptrdiff_t row = std::ptrdiff_t(c * count);
    std::vector<std::size_t> next(at.begin() + row, at.begin() + row + std::ptrdiff_t(count));
    std::vector<std::array<double, 2>> spans(count, kNoReach);
    for (std::size_t i = c * kChunk; i < std::min(n, (c + 1) * kChunk); ++i) {
      const std::size_t s = stripOf(i);
      strips[s].points[next[s]++] = {x[i], y[i], int(i)};
      auto& r = spans[s];
      r = {std::min(r[0], x[i]), std::max(r[1], x[i])};
    }
    std::copy(spans.begin(), spans.end(), reach.begin() + row);
  });
  std::vector<std::array<double, 2>> stripReach(count, kNoReach);
  for (std::size_t s = 0; s < count; ++s) {
    for (std::size_t c = 0; c < chunks; ++c)
      stripReach[s] = {std::min(stripReach[s][0], reach[c * count + s][0]),
                       std::max(stripReach[s][1], reach[c * count + s][1])};
  }
  for (std::size_t s = 1; s < count; ++s)
    strips[s].left = std::max(strips[s - 1].left, stripReach[s - 1][1]);
  for (std::size_t s = count - 1; s-- > 0;)
    strips[s].right = std::min(strips[s + 1].right, stripReach[s + 1][0]);
  return strips;
}

// The triangulation of the points made in `count` strips: its state and, when there are
// triangles, their corners and neighbours and each point's last triangle (-1 for none). The sure
// triangles come first, strip after strip, each strip's in CGAL's order, then those of the seam
// in the order they are reached. Nothing when the pieces do not fit together as they must, which
// the caller then answers by triangulating the points whole.
std::optional<TriangulationState> stripTriangulation(std::span<const double> x,
                                                     std::span<const double> y, std::size_t count,
                                                     IndexTriples& triangles,
                                                     IndexTriples& neighbours,
                                                     PointTriangles& lastTriangle) {
  resizeReady(lastTriangle, x.size());
  std::fill(lastTriangle.begin(), lastTriangle.end(), -1);
  std::vector<Strip> strips = stripsOf(x, y, count);
  // Each strip writes its sure faces as soon as it is made and lets its records go before its
  // core makes another, whose records then take the pages just given back rather than fresh
  // ones, which the system is slow to clear. How many sure faces the strips before it have is
  // not known yet: it writes them from twice the points of those strips on, where no other strip
  // writes (a triangulation of v positions has fewer than 2v triangles), and they are moved
  // together once all are made. The lists never move: the seam's triangles join theirs within
  // that room.
  std::vector<std::size_t> placed(count + 1, 0);
  for (std::size_t s = 0; s < count; ++s) placed[s + 1] = placed[s] + 2 * strips[s].points.size();
  triangles.resize(placed[count]);
  neighbours.resize(placed[count]);
  parallelFor(
      count,
      [&](std::size_t s) {
        strips[s].build();
        strips[s].write(placed[s], triangles, neighbours, lastTriangle);
      },
      1);
  std::size_t vertices = 0, sure = 0, borders = 0;
  std::vector<IndexedPoint> seamPoints;
  for (Strip& s : strips) {
    s.first = sure;
    vertices += s.vertices;
    sure += s.sure;
    borders += s.borders.size();
    seamPoints.insert(seamPoints.end(), s.seam.begin(), s.seam.end());
    std::vector<IndexedPoint>().swap(s.seam);
  }
  // The strips' faces move to their numbers in the whole on another core while the seam is
  // triangulated on this one. A strip's faces move towards the front and land before where the
  // next strip's were written: moved strip after strip, front to back, each face is read before
  // anything is written over it.
  num::Beside stripsWritten([&] {
    for (std::size_t s = 0; s < count; ++s) {
      const std::size_t from = placed[s], to = strips[s].first;
      const int by = int(from - to);
      for (std::size_t k = 0; k < strips[s].sure; ++k) {
        triangles[to + k] = triangles[from + k];
        std::array<int, 3> next = neighbours[from + k];
        for (int& n : next) n -= n >= 0 ? by : 0;
        neighbours[to + k] = next;
      }
    }
    // And the points' last faces to theirs.
    parallelChunks(lastTriangle.size(), 65536, std::max(1u, threadCount() - 1),
                   [&](std::size_t begin, std::size_t end) {
                     for (std::size_t p = begin; p < end; ++p) {
                       int& t = lastTriangle[p];
                       if (t < 0) continue;
                       const auto after =
                           std::upper_bound(placed.begin(), placed.end(), std::size_t(t));
                       const Strip& s = strips[std::size_t(after - placed.begin()) - 1];
                       t -= int(*(after - 1) - s.first);
                     }
                   });
  });
  // The seam's own triangulation, its records taken from a room of their own: a face's place in
  // the room tells it from the others.
  orderAlongCurve(seamPoints);
  RecordRoom seamRoom = recordRoom(seamPoints.size());
  std::optional<Delaunay> made;
  makeIn(seamRoom, made);
  Delaunay& seam = *made;
  {
    FaceHandle hint;
    Inserted inserted;
    for (const IndexedPoint& p : seamPoints) insertOne(seam, p, hint, inserted);
    if (!inserted.unused.empty()) return std::nullopt;
  }
  if (seam.dimension() < 2) {
    if (sure > 0) return std::nullopt;
    stripsWritten.wait();
    triangles.clear();
    neighbours.clear();
    return vertices < 3 ? TriangulationState::TooFewPoints : TriangulationState::Collinear;
  }
  if (!seamRoom.holdsAll()) return std::nullopt;
  // Its faces beyond the sure ones, numbered after them: reached from the far side of the
  // borders, without crossing one. A kept face notes the sure face across each of its edges
  // that is a border (-1 across the others), and each border its far face's number (-1 when
  // that face is infinite), in the borders' order.
  std::vector<int> numberAt(seamRoom.size() / sizeof(Face), -1);
  const auto numberOf = [&](const Face& f) -> int& {
    return numberAt[std::size_t(reinterpret_cast<const std::byte*>(&f) - seamRoom.begin()) /
                    sizeof(Face)];
  };
  std::vector<FaceHandle> kept;
  std::vector<std::array<int, 3>> sureAcross;
  std::vector<int> farOf;
  const auto keep = [&](FaceHandle f) {
    if (seam.is_infinite(f)) return -1;
    int& number = numberOf(*f);
    if (number < 0) {
      number = int(sure + kept.size());
      kept.push_back(f);
      sureAcross.push_back({-1, -1, -1});
    }
    return number;
  };
  const auto cornerOf = [](FaceHandle f, int k) { return f->vertex(k % 3)->info().index; };
  if (sure == 0) {
    for (auto f = seam.finite_faces_begin(); f != seam.finite_faces_end(); ++f) keep(f);
  } else {
    std::unordered_map<int, Delaunay::Vertex_handle> vertexOf;
    vertexOf.reserve(seam.number_of_vertices());
    for (auto v = seam.finite_vertices_begin(); v != seam.finite_vertices_end(); ++v)
      vertexOf.emplace(v->info().index, v);
    farOf.reserve(borders);
    for (const Strip& s : strips)
      for (const Strip::Border& e : s.borders) {
        const auto a = vertexOf.find(e.from), b = vertexOf.find(e.to);
        FaceHandle f;
        int k = 0;
        if (a == vertexOf.end() || b == vertexOf.end() || !seam.is_edge(a->second, b->second, f, k))
          return std::nullopt;
        // The far side runs from b to a counter-clockwise: the edge is its edge `j`.
        const bool isFar = f->vertex(seam.ccw(k)) == b->second;
        const FaceHandle far = isFar ? f : f->neighbor(k);
        const int j = isFar ? k : seam.mirror_index(f, k);
        const int number = keep(far);
        farOf.push_back(number);
        if (number >= 0)
          sureAcross[std::size_t(number) - sure][std::size_t(j)] = int(s.first) + e.face;
      }
    for (std::size_t next = 0; next < kept.size(); ++next) {
      const FaceHandle f = kept[next];
      for (int k = 0; k < 3; ++k)
        if (sureAcross[next][std::size_t(k)] < 0) keep(f->neighbor(k));
    }
  }
  // A triangulation of v positions with h edges on its hull has 2v - 2 - h triangles.
  const std::size_t hull = seam.degree(seam.infinite_vertex());
  if (sure + kept.size() + 2 + hull != 2 * vertices) return std::nullopt;
  stripsWritten.wait();
  // Across a border, a sure face meets the seam's face beyond it, if any.
  std::size_t border = 0;
  for (const Strip& s : strips)
    for (const Strip::Border& e : s.borders) {
      const int far = farOf[border++];
      if (far < 0) continue;
      const std::size_t t = s.first + std::size_t(e.face);
      for (std::size_t k = 0; k < 3; ++k)
        if (triangles[t][(k + 1) % 3] == e.from && triangles[t][(k + 2) % 3] == e.to)
          neighbours[t][k] = far;
    }
  triangles.resize(sure + kept.size());
  neighbours.resize(sure + kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const FaceHandle f = kept[k];
    triangles[sure + k] = {cornerOf(f, 0), cornerOf(f, 1), cornerOf(f, 2)};
    for (const int p : triangles[sure + k]) lastTriangle[std::size_t(p)] = int(sure + k);
    for (int j = 0; j < 3; ++j) {
      const FaceHandle g = f->neighbor(j);
      int number = sureAcross[k][std::size_t(j)];
      if (number < 0 && !seam.is_infinite(g)) {
        number = numberOf(*g);
        if (number < 0) return std::nullopt;
      }
      neighbours[sure + k][std::size_t(j)] = number;
    }
  }
  return TriangulationState::Ok;
}

}  // namespace

Triangulation::Triangulation(std::span<const double> x, std::span<const double> y)
    : Triangulation(x, y, nullptr, nullptr) {}

Triangulation::Triangulation(SharedCoordinates x, SharedCoordinates y)
    : Triangulation(*x, *y, &x, &y) {}

namespace {

// Coordinates a triangulation keeps of its own.
struct OwnCoordinates {
  Coordinates x, y;
};

}  // namespace

Triangulation::Triangulation(std::span<const double> x, std::span<const double> y,
                             SharedCoordinates* sharedX, SharedCoordinates* sharedY) {
  if (x.size() != y.size()) {
    throw Error("triangulation: x and y have different lengths (" + std::to_string(x.size()) +
                " and " + std::to_string(y.size()) + ")");
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      throw Error("triangulation: point " + std::to_string(i + 1) +
                  " has a coordinate that is not a finite number");
    }
  }
  const auto keep = [this](std::shared_ptr<const OwnCoordinates> own) {
    x_ = own->x;
    y_ = own->y;
    held_ = std::move(own);
  };
  // Made whole from the points as given, the coordinates read back from the records.
  const auto makeWhole = [&](std::span<const double> givenX, std::span<const double> givenY,
                             const std::function<void()>& letGo) {
    auto own = std::make_shared<OwnCoordinates>();
    state_ = wholeTriangulation(givenX, givenY, letGo, triangles_, neighbours_, own->x, own->y,
                                vertexTriangle_);
    keep(std::move(own));
  };
  const std::size_t count = x.size();
  const std::size_t least = gStripPoints.load();
  // As many strips for as many points on any machine, so that the triangles come in the same
  // order however many cores make them.
  const std::size_t perStrip = std::max<std::size_t>(1, least / 2);
  std::size_t strips = 1;
  while (strips < kMostStrips && count / perStrip >= 2 * strips) strips *= 2;
  if (count >= least && strips > 1) {
    // The coordinates kept are the points as given: the caller's shares, read where they lie, or
    // a copy.
    if (sharedX) {
      x_ = x;
      y_ = y;
      held_ = std::make_shared<const std::pair<SharedCoordinates, SharedCoordinates>>(
          std::move(*sharedX), std::move(*sharedY));
    } else {
      auto own = std::make_shared<OwnCoordinates>();
      for (auto [from, to] : {std::pair{x, &own->x}, std::pair{y, &own->y}}) {
        resizeReady(*to, count);
        std::copy(from.begin(), from.end(), to->begin());
      }
      keep(std::move(own));
    }
    if (const auto made =
            stripTriangulation(x_, y_, strips, triangles_, neighbours_, vertexTriangle_)) {
      state_ = *made;
      ++gStripTriangulations;
    } else {
      // The strips did not fit together: made whole instead.
      triangles_.clear();
      neighbours_.clear();
      const std::shared_ptr<const void> given = std::move(held_);
      makeWhole(x_, y_, [] {});
    }
  } else {
    makeWhole(x, y, [&] {
      if (sharedX) sharedX->reset(), sharedY->reset();
    });
  }
  if (state_ == TriangulationState::Ok) buildStartIndex();
}

void setStripPoints(std::size_t points) {
  gStripPoints = points ? points : kStripPoints;
}

std::size_t stripTriangulations() {
  return gStripTriangulations.load();
}

std::string Triangulation::degenerateReason() const {
  switch (state_) {
    case TriangulationState::Ok:
      return {};
    case TriangulationState::TooFewPoints:
      return "fewer than three distinct points";
    case TriangulationState::Collinear:
      return "all points lie on one line";
  }
  return {};
}

}  // namespace calvian::num
