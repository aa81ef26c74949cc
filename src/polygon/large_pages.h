#pragma once

// Room in large lists of fresh memory, for the operations on many polygons at once: the first
// write to each page of fresh memory costs more than most work done on it, and one large page of
// the system takes the place of hundreds of small ones.

#include <cstddef>
#include <vector>

namespace calvian::polygon {

// Asks the system for large pages under [begin, begin + bytes), not yet written: only the large
// pages that lie wholly within the range. Systems that do not give them on request leave the
// range as it was.
void adviseLargePages(const void* begin, std::size_t bytes);

// One mapping of fresh memory, in whole large pages, from which the lists of one operation take
// their room one after another: a single request to the system for what the operation will
// need, written in large pages rather than page by page, instead of a request and hundreds of
// small pages for each list. What a list gives back stays taken until the arena goes.
class ListArena {
 public:
  ListArena() = default;
  // Maps `bytes` (rounded up to whole large pages); none when the system refuses.
  explicit ListArena(std::size_t bytes);
  ~ListArena();
  ListArena(const ListArena&) = delete;
  ListArena& operator=(const ListArena&) = delete;

  // Room for `bytes` at a cache line's boundary, or null when too little is left.
  void* take(std::size_t bytes);
  bool owns(const void* p) const;
  std::size_t used() const { return used_; }
  std::size_t size() const { return size_; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0, used_ = 0;
};

// While it lives, the lists of this thread (LargeList) take their room from `arena` while it has
// any. The arena must outlive every list that took room from it.
class ArenaScope {
 public:
  explicit ArenaScope(ListArena& arena);
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  ListArena* outer_;
};

// Memory for a list: from the arena of the thread's ArenaScope while it has room; otherwise,
// from a size of a large page on, whole large pages asked for as such (adviseLargePages), and
// as any other below it.
void* allocateList(std::size_t bytes);
void freeList(void* p, std::size_t bytes);

template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(allocateList(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { freeList(p, n * sizeof(T)); }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

// A list of many items of one operation, in large pages when it is large.
template <class T>
using LargeList = std::vector<T, LargePageAllocator<T>>;

// Room for n items, the list copied at most once; the room it gains is asked for in large pages.
template <class T, class A>
void roomFor(std::vector<T, A>& list, std::size_t n) {
  if (list.capacity() >= n) return;
  list.reserve(n);
  adviseLargePages(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(T));
}

}  // namespace calvian::polygon
