/*
 * Holds one block of bytes, mapped straight from the system from a settable size upwards and taken
 * from the heap below it. A mapped block can shrink from both ends in steps aligned to 2 MiB, and
 * kept_ and keptEnd_ bound what remains, which is all the destructor still has to unmap.
 */
#include "platform/numeric/releasable_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace calvian::num {

namespace {

std::size_t& mappingBytes() {
  static std::size_t bytes = std::size_t{32} << 20;
  return bytes;
}

}  // namespace

void setReleasableMappingBytes(std::size_t bytes) {
  // At least 1, so that a request for zero bytes never reaches mmap, which rejects an empty
  // length.
  mappingBytes() = std::max<std::size_t>(bytes, 1);
}

ReleasableMemory::ReleasableMemory(std::size_t bytes) : size_(bytes) {
  if (bytes >= mappingBytes()) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Large pages, as the heap's allocator takes them for large blocks.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    begin_ = static_cast<std::byte*>(p);
    mapped_ = true;
  } else if (bytes > 0) {
    begin_ = new std::byte[bytes];
  }
  kept_ = begin_;
  keptEnd_ = begin_ + size_;
}

ReleasableMemory::~ReleasableMemory() {
  if (!mapped_)
    delete[] begin_;
  else if (keptEnd_ > kept_)
    ::munmap(kept_, std::size_t(keptEnd_ - kept_));
}

void ReleasableMemory::releaseBefore(const void* to, std::size_t least) {
  if (!mapped_) return;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // Rounded down, so the large page holding `to` stays: 5 MiB past a 2 MiB boundary releases up to
  // 4 MiB past it.
  const std::uintptr_t end =
      std::min(reinterpret_cast<std::uintptr_t>(to) / kLargePage * kLargePage,
               reinterpret_cast<std::uintptr_t>(keptEnd_));
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(kept_);
  // Reaching the block's end waives `least`, since no later call would add to the step.
  if (end <= from || (end - from < least && to != begin_ + size_)) return;
  ::munmap(kept_, end - from);
  kept_ = reinterpret_cast<std::byte*>(end);
}

void ReleasableMemory::releaseAfter(const void* from) {
  if (!mapped_) return;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // Rounded up, so the page holding `from` stays, and never before kept_, whose front is already
  // unmapped.
  const std::uintptr_t start =
      std::max((reinterpret_cast<std::uintptr_t>(from) + kLargePage - 1) / kLargePage * kLargePage,
               reinterpret_cast<std::uintptr_t>(kept_));
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(keptEnd_);
  if (start >= end) return;
  ::munmap(reinterpret_cast<void*>(start), end - start);
  keptEnd_ = reinterpret_cast<std::byte*>(start);
}

}  // namespace calvian::num
