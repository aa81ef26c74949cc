#include "platform/numeric/triangulation_whole.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

#include "platform/numeric/atomic_extreme.h"
#include "platform/numeric/beside.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/releasable_memory.h"
#include "platform/numeric/triangulation_cgal.h"
#include "platform/numeric/triangulation_order.h"

namespace calvian::num::detail {

namespace {

// Inserts points in order, each walk starting where the last ended. The points inserted are
// given back from `points` as the insertion goes: in eighths, but the last eighth as it is
// inserted, for by then the room is all but full and what the points still hold adds to its peak.
[[maybe_unused]] void insertInOrder(Delaunay& dt, const IndexedPoint* begin,
                                    const IndexedPoint* end, Delaunay::Face_handle& hint,
                                    Inserted& inserted, ReleasableMemory& points) {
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
// is in order; the insertion puts in order itself what the other cores have not taken by the time
// it comes to it, so it never waits for the pool to lend a thread.
//
// The pages of the room that the records are taken from are made ready on the other cores: those
// the first rounds fill (at both of its ends) while the insertion order is drawn on one core, the
// others (between them) a little ahead of the insertion that fills them, while the points not
// yet inserted are still held.
template <typename LetGo>
Inserted insertPoints(Delaunay& dt, RecordRoom& room, std::span<const double> x,
                      std::span<const double> y, LetGo&& letGo) {
#if CALVIAN_CGAL_PLAIN
  // CGAL's own spatial sort, on one core; no room.
  (void)room;
  std::vector<Kernel::Point_2> given;
  given.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) given.emplace_back(x[i], y[i]);
  letGo();
  std::vector<std::size_t> order(given.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  using Traits =
      CGAL::Spatial_sort_traits_adapter_2<Kernel,
                                          CGAL::Pointer_property_map<Kernel::Point_2>::type>;
  CGAL::spatial_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(given)));
  Delaunay::Face_handle hint;
  Inserted inserted;
  for (const std::size_t i : order) {
    const Kernel::Point_2& p = given[i];
    insertOne(dt, IndexedPoint{p.x(), p.y(), int(i)}, hint, inserted);
  }
  return inserted;
#else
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
    HilbertOrder::Pieces pieces(last, end, threads - 1);
    num::Beside ordered([&] { pieces.sort(); });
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
#endif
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
  const bool frontToBack =
      kOwnRecords && room.holdsAll() &&
      std::adjacent_find(stretches.begin(), stretches.end(), [](const auto& a, const auto& b) {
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
#if !CALVIAN_CGAL_PLAIN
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
#endif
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

}  // namespace

TriangulationState wholeTriangulation(std::span<const double> x, std::span<const double> y,
                                      const std::function<void()>& letGo, IndexTriples& triangles,
                                      IndexTriples& neighbours, Coordinates& xOut,
                                      Coordinates& yOut, PointTriangles& vertexTriangle,
                                      TriangulationWork& work) {
  TriangulationState state = TriangulationState::Ok;
  const std::size_t count = x.size();
  RecordRoom room = recordRoom(count);
  std::optional<Delaunay> dt;
  makeIn(room, dt, work);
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

}  // namespace calvian::num::detail
