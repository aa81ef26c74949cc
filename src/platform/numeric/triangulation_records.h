#pragma once

// Where the triangulation's CGAL records are kept: a room taken ahead of the insertion, and the
// allocator through which CGAL's containers take their blocks from it. No CGAL here: this is
// included before CGAL, which is then told to allocate through it (triangulation_cgal.h).
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/numeric/releasable_memory.h"

namespace calvian::num::detail {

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
  void readyAhead(std::size_t from, std::size_t to);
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

// The allocator of the triangulation's record containers (see AllocatorFor): a container made
// during a `RecordRoom::Use` takes its blocks from that room while they fit, the blocks of records
// that hold a point (the vertices) from its back; every other container, and every block beyond the
// room, allocates as std::allocator does.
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

// The allocator of lists of points a triangulation holds for a while beside its records (a
// strip's points): a large list is mapped from the system on its own and goes back to it as soon
// as it is freed. From the heap, the lists of the strips, freed on the cores that made them
// while the exact predicates' small numbers stay above them, would be kept there while the other
// strips take their records: ten million points held 250 MB so on a lattice.
template <typename T>
class MappedAllocator {
 public:
  using value_type = T;
  MappedAllocator() noexcept = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) < kMappedBytes) return std::allocator<T>().allocate(n);
    void* p =
        ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kMappedBytes)
      std::allocator<T>().deallocate(p, n);
    else
      ::munmap(p, n * sizeof(T));
  }
  template <typename U>
  bool operator==(const MappedAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr std::size_t kMappedBytes = std::size_t{1} << 20;
};

// Points in a list of their own that goes back to the system when freed.
template <typename T>
using MappedList = std::vector<T, MappedAllocator<T>>;

// Whether T is a record kept in a room: the triangulation's vertex and face records, and no
// other type (triangulation_cgal.h says which). Every other type CGAL allocates (its numbers,
// its handles, the containers of other triangulations) keeps std::allocator, so that CGAL's
// classes are the same in every file of the program whether or not it includes
// triangulation_cgal.h.
template <typename T>
struct IsRoomRecord : std::false_type {};

template <typename T>
using AllocatorFor =
    std::conditional_t<IsRoomRecord<T>::value, RecordAllocator<T>, std::allocator<T>>;

}  // namespace calvian::num::detail
