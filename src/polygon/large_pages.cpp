/*
 * Hands out memory for large lists: from the thread's open arena while it has room, otherwise from
 * the heap, and asks for large pages under big ranges. An arena is mapped once, and taking from it
 * only moves an offset forward. freeList has just the pointer and the byte count to tell where
 * memory came from, so it looks through the thread's mapped arenas first and then applies the same
 * size threshold as allocateList.
 */
#include "polygon/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace calvian::polygon {

namespace {
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// The arena of this thread's innermost ArenaScope, and every arena that is mapped on this thread
// (an arena's lists may be given back after its scope ends, when the arena itself goes).
thread_local ListArena* tOpen = nullptr;
thread_local ListArena* tMapped[4] = {};

bool mappedHere(const void* p) {
  for (const ListArena* a : tMapped) {
    if (a != nullptr && a->owns(p)) return true;
  }
  return false;
}
}  // namespace

void adviseLargePages(const void* begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = kLargePageBytes;
  if (bytes < kLargePage) return;
  // The start rounds up and the end rounds down: 3 MiB beginning at address 1 MiB gives 2 MiB to 4
  // MiB, one large page.
  const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kLargePage - 1) & ~(kLargePage - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kLargePage - 1);
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)begin, (void)bytes;
#endif
}

ListArena::ListArena(std::size_t bytes) {
  std::size_t slot = 0;
  while (slot < std::size(tMapped) && tMapped[slot] != nullptr) ++slot;
  // An arena without a slot must stay unmapped, since mappedHere could not recognise its memory
  // and freeList would hand it to the heap.
  if (slot == std::size(tMapped) || bytes == 0) return;  // lists take their room elsewhere
  const std::size_t size = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  // A large page's more, to start the arena at a large page's boundary.
  void* raw = mmap(nullptr, size + kLargePageBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const auto from = (at + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  if (from > at) munmap(raw, from - at);
  if (from + size < at + size + kLargePageBytes) {
    munmap(reinterpret_cast<void*>(from + size), at + kLargePageBytes - from);
  }
  base_ = reinterpret_cast<char*>(from);
  size_ = size;
  adviseLargePages(base_, size_);
  tMapped[slot] = this;
}

ListArena::~ListArena() {
  for (ListArena*& a : tMapped) {
    if (a == this) a = nullptr;
  }
  if (tOpen == this) tOpen = nullptr;
  if (base_ != nullptr) munmap(base_, size_);
}

void* ListArena::take(std::size_t bytes) {
  constexpr std::size_t kLine = 64;
  const std::size_t rounded = (bytes + kLine - 1) & ~(kLine - 1);
  // used_ never exceeds size_, so the subtraction cannot wrap. A request for 100 bytes takes 128.
  if (base_ == nullptr || rounded > size_ - used_) return nullptr;
  void* p = base_ + used_;
  used_ += rounded;
  return p;
}

bool ListArena::owns(const void* p) const {
  const auto* c = static_cast<const char*>(p);
  return base_ != nullptr && c >= base_ && c < base_ + size_;
}

ArenaScope::ArenaScope(ListArena& arena) : outer_(tOpen) {
  tOpen = &arena;
}

ArenaScope::~ArenaScope() {
  tOpen = outer_;
}

void* allocateList(std::size_t bytes) {
  if (tOpen != nullptr) {
    if (void* p = tOpen->take(bytes)) return p;
  }
  if (bytes < kLargePageBytes) return ::operator new(bytes);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  void* p = std::aligned_alloc(kLargePageBytes, rounded);
  if (p == nullptr) throw std::bad_alloc();
  adviseLargePages(p, rounded);
  return p;
}

void freeList(void* p, std::size_t bytes) {
  // Arena memory is returned only by the arena's destructor, so its lists must be freed on the
  // thread that mapped it.
  if (p == nullptr || mappedHere(p)) return;
  // The byte count must be the one given to allocateList, because it selects the matching release
  // call.
  if (bytes < kLargePageBytes) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace calvian::polygon
