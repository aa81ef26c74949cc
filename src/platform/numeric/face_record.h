#pragma once

// The face record of the triangulations built with CGAL, included only where they are built.
#include <CGAL/Dummy_tds_2.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace calvian::num {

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

}  // namespace calvian::num
