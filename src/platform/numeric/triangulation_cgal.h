#pragma once

// The one header through which the triangulation's files include CGAL. With a CGAL whose
// internals are known (cmake/CalvianCgal.cmake), CGAL's record containers are told here to take
// their blocks from the record room (`CGAL_ALLOCATOR`, read by CGAL when it is first included,
// and so defined before any CGAL header; it changes the allocator of the triangulation's own
// records alone, see AllocatorFor), and the face record is CGAL's face less its conflict mark.
// Beyond CGAL's documented interface, the files then rely on:
//  - `CGAL_ALLOCATOR` and the record container's block sizes
//  (CGAL_INIT_COMPACT_CONTAINER_BLOCK_SIZE,
//    CGAL_INCREMENT_COMPACT_CONTAINER_BLOCK_SIZE), from which the room is sized;
//  - the record container's layout: its free list and marks kept in the place the face record
//    gives it (`for_compact_container`), blocks walked in address order, `clear()` writing only
//    those marks, `is_used` and `capacity` over the vertex records;
//  - the median split of CGAL's spatial sort (std::nth_element at the middle), whose order the
//    insertion order repeats step for step;
//  - the Delaunay insertion deciding points on one circle by a symbolic perturbation that depends
//    on the points' positions alone, on which the strips' seam rests.
// With any other CGAL (CALVIAN_CGAL_PLAIN), the files use CGAL's plain types: its own allocator,
// faces and spatial sort, the points made whole on one core.
// When CGAL changes, re-run platform_numeric_tests (Triangulation*: the digest of the triangles'
// order, the strips against the whole and against CGAL's own triangulation), the long run
// bench/triangulation_oracle_run and calc_delaunay_bench, then add the version to the known ones.
#include "platform/numeric/triangulation.h"
#include "platform/numeric/triangulation_records.h"

#if defined(CGAL_MEMORY_H) || defined(CGAL_ALLOCATOR)
#error \
    "CGAL was included before the triangulation's record allocator was set: include triangulation_cgal.h first"
#endif

#if CALVIAN_CGAL_PLAIN
namespace calvian::num::detail {
constexpr bool kOwnRecords = false;
}
#else
namespace calvian::num::detail {
constexpr bool kOwnRecords = true;
}
#define CGAL_ALLOCATOR(T) ::calvian::num::detail::AllocatorFor<T>
#include <CGAL/version.h>
#if CGAL_VERSION_NR < 1050500000 || CGAL_VERSION_NR >= 1050600000
#error \
    "The triangulation's records rely on internals of CGAL 5.5 (see triangulation_cgal.h): configure the build again, which builds them with CGAL's plain types for this CGAL"
#endif
#endif

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Dummy_tds_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#if CALVIAN_CGAL_PLAIN
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace calvian::num::detail {

// A face's record: its three corners and the three faces across its edges, counter-clockwise,
// and nothing else. The data structure's own face record also holds a mark for the conflict
// zones of other insertion methods, which the insertion here never reads: without it a face
// takes 48 bytes instead of 56, and there are two faces for every point. The records are made,
// linked and visited exactly as with that record, so the faces come in the same order.
template <typename Tds = void>
class FaceRecord {
 public:
  using Triangulation_data_structure = Tds;
  using Vertex_handle = typename Tds::Vertex_handle;
  using Face_handle = typename Tds::Face_handle;
  template <typename Tds2>
  struct Rebind_TDS {
    using Other = FaceRecord<Tds2>;
  };

  FaceRecord() = default;
  FaceRecord(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2) : v_{v0, v1, v2} {}
  FaceRecord(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2, Face_handle n0, Face_handle n1,
             Face_handle n2)
      : v_{v0, v1, v2}, n_{n0, n1, n2} {}

  Vertex_handle vertex(int i) const { return v_[i]; }
  bool has_vertex(Vertex_handle v) const { return v_[0] == v || v_[1] == v || v_[2] == v; }
  bool has_vertex(Vertex_handle v, int& i) const { return find(v_, v, i); }
  int index(Vertex_handle v) const { return v == v_[0] ? 0 : v == v_[1] ? 1 : 2; }
  Face_handle neighbor(int i) const { return n_[i]; }
  bool has_neighbor(Face_handle n) const { return n_[0] == n || n_[1] == n || n_[2] == n; }
  bool has_neighbor(Face_handle n, int& i) const { return find(n_, n, i); }
  int index(Face_handle n) const { return n == n_[0] ? 0 : n == n_[1] ? 1 : 2; }

  void set_vertex(int i, Vertex_handle v) { v_[i] = v; }
  void set_vertices() { v_[0] = v_[1] = v_[2] = Vertex_handle(); }
  void set_vertices(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2) { v_ = {v0, v1, v2}; }
  void set_neighbor(int i, Face_handle n) { n_[i] = n; }
  void set_neighbors() { n_[0] = n_[1] = n_[2] = Face_handle(); }
  void set_neighbors(Face_handle n0, Face_handle n1, Face_handle n2) { n_ = {n0, n1, n2}; }
  // Corners 0 and 1 exchanged, and the neighbours with them.
  void reorient() {
    std::swap(v_[0], v_[1]);
    std::swap(n_[0], n_[1]);
  }
  void ccw_permute() {
    v_ = {v_[2], v_[0], v_[1]};
    n_ = {n_[2], n_[0], n_[1]};
  }
  void cw_permute() {
    v_ = {v_[1], v_[2], v_[0]};
    n_ = {n_[1], n_[2], n_[0]};
  }
  int dimension() const {
    if (v_[2] != Vertex_handle()) return 2;
    return v_[1] != Vertex_handle() ? 1 : 0;
  }
  bool is_valid(bool = false, int = 0) const { return true; }

  // Once the triangulation is complete and about to go: the numbers the face is read out as
  // (its corners' points, then its neighbours' faces), kept in its record over its corners,
  // which are not read again. They are read back from the record's bytes at `kept()`.
  void keep(const std::array<int, 6>& numbers) {
    static_assert(sizeof numbers == sizeof v_);
    std::memcpy(static_cast<void*>(v_.data()), numbers.data(), sizeof numbers);
  }
  const std::byte* kept() const { return reinterpret_cast<const std::byte*>(v_.data()); }

  // The record container keeps its free list and its marks in the first neighbour's place.
  void* for_compact_container() const { return n_[0].for_compact_container(); }
  void for_compact_container(void* p) { n_[0].for_compact_container(p); }

 private:
  template <typename Handle>
  static bool find(const std::array<Handle, 3>& in, Handle h, int& i) {
    for (i = 0; i < 3; ++i)
      if (in[std::size_t(i)] == h) return true;
    return false;
  }

  std::array<Vertex_handle, 3> v_{};
  std::array<Face_handle, 3> n_{};
};

// Before the data structure is known, the record only says how to be rebound to it.
template <>
class FaceRecord<void> {
 public:
  using Triangulation_data_structure = CGAL::Dummy_tds_2;
  using Vertex_handle = CGAL::Dummy_tds_2::Vertex_handle;
  using Face_handle = CGAL::Dummy_tds_2::Face_handle;
  template <typename Tds2>
  struct Rebind_TDS {
    using Other = FaceRecord<Tds2>;
  };
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The kernel the triangulation decides with: CGAL's own, its in-circle and orientation tests
// counted into the work of the triangulation that holds it (none when made without one).
class CountingKernel : public Kernel {
 public:
  CountingKernel() = default;
  explicit CountingKernel(TriangulationWork* work) : work_(work) {}

  class Side_of_oriented_circle_2 {
   public:
    using result_type = CGAL::Oriented_side;
    Side_of_oriented_circle_2(Kernel::Side_of_oriented_circle_2 test, TriangulationWork* work)
        : test_(test), work_(work) {}
    result_type operator()(const Point_2& p, const Point_2& q, const Point_2& r,
                           const Point_2& t) const {
      const result_type side = test_(p, q, r, t);
      if (work_) {
        ++work_->inCircleTests;
        work_->inside += side == CGAL::ON_POSITIVE_SIDE;
        work_->onCircle += side == CGAL::ON_ORIENTED_BOUNDARY;
      }
      return side;
    }

   private:
    Kernel::Side_of_oriented_circle_2 test_;
    TriangulationWork* work_;
  };

  class Orientation_2 {
   public:
    using result_type = CGAL::Orientation;
    Orientation_2(Kernel::Orientation_2 test, TriangulationWork* work) : test_(test), work_(work) {}
    template <typename... Args>
    result_type operator()(const Args&... args) const {
      if (work_) ++work_->orientationTests;
      return test_(args...);
    }

   private:
    Kernel::Orientation_2 test_;
    TriangulationWork* work_;
  };

  Side_of_oriented_circle_2 side_of_oriented_circle_2_object() const {
    return {Kernel::side_of_oriented_circle_2_object(), work_};
  }
  Orientation_2 orientation_2_object() const { return {Kernel::orientation_2_object(), work_}; }

 private:
  TriangulationWork* work_ = nullptr;
};

}  // namespace calvian::num::detail

// CGAL walks to a point in floating point first, then exactly, with its own kernel: so it does
// with the counting one, as the triangles' order and the walks' cost rest on it.
template <>
struct CGAL::Triangulation_structural_filtering_traits<calvian::num::detail::CountingKernel> {
  using Use_structural_filtering_tag = CGAL::Tag_true;
};

namespace calvian::num::detail {

// A vertex's point index and the last face in the finite-face order that has it as a corner.
struct VertexInfo {
  int index = -1;
  int lastFace = -1;
};

// The records kept in a room (see AllocatorFor), told by their templates: they are asked about
// before they are complete.
template <typename Gt, typename Tds>
struct IsRoomRecord<CGAL::Triangulation_face_base_2<Gt, FaceRecord<Tds>>> : std::true_type {};
template <typename Gt, typename Vb>
struct IsRoomRecord<CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Gt, Vb>>
    : std::true_type {};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
#if CALVIAN_CGAL_PLAIN
using FaceBase = CGAL::Triangulation_face_base_2<Kernel>;
#else
using FaceBase = CGAL::Triangulation_face_base_2<Kernel, FaceRecord<>>;
#endif
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<CountingKernel, DataStructure>;
using Face = Delaunay::Face;
using Vertex = Delaunay::Vertex;
using FaceHandle = Delaunay::Face_handle;
#if !CALVIAN_CGAL_PLAIN
static_assert(sizeof(Face) == 6 * sizeof(void*), "a face holds its corners and neighbours only");
static_assert(IsRoomRecord<Face>::value && IsRoomRecord<Vertex>::value,
              "the records are taken from a room");
static_assert(!IsRoomRecord<Kernel::Point_2>::value, "nothing else is");
#endif

// Makes `dt` with its record containers taking their blocks from `room`, its work counted into
// `work`. The caller holds `dt` after the room, so that it goes first on every path.
inline void makeIn(RecordRoom& room, std::optional<Delaunay>& dt, TriangulationWork& work) {
  const RecordRoom::Use use(room);
  dt.emplace(CountingKernel(&work));
}

// A point to insert and its index in the input.
struct IndexedPoint {
  double x, y;
  int index;
};
using PointIterator = IndexedPoint*;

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
// Points that share a position leave part of it unused. None with CGAL's plain types, whose
// records take CGAL's own allocator.
inline RecordRoom recordRoom(std::size_t points) {
  if (points < 3 || !kOwnRecords) return RecordRoom(0, 0);
  const std::size_t vertices = containerBytes<Vertex>(points + 1);
  return RecordRoom(containerBytes<Face>(2 * points - 2) + vertices, vertices);
}

}  // namespace calvian::num::detail
