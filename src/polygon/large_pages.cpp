#include "polygon/large_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace calvian::polygon {

void adviseLargePages(const void* begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (bytes < kLargePage) return;
  const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kLargePage - 1) & ~(kLargePage - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kLargePage - 1);
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)begin, (void)bytes;
#endif
}

namespace {
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
}

void* allocateList(std::size_t bytes) {
  if (bytes < kLargePageBytes) return ::operator new(bytes);
  const std::size_t rounded = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  void* p = std::aligned_alloc(kLargePageBytes, rounded);
  if (p == nullptr) throw std::bad_alloc();
  adviseLargePages(p, rounded);
  return p;
}

void freeList(void* p, std::size_t bytes) {
  if (bytes < kLargePageBytes) {
    ::operator delete(p);
  } else {
    std::free(p);
  }
}

}  // namespace calvian::polygon
