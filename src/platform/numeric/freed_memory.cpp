#include "platform/numeric/freed_memory.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>

namespace calvian::num {

namespace {

// jemalloc's control entry, when the process runs with it.
using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
Control control() {
  static const auto found = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
  return found;
}

}  // namespace

void returnFreedMemory() {
  // jemalloc's arenas are purged all at once (4096 names every arena); the C library's trim does
  // nothing to them.
  if (const Control c = control()) {
    c("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
  malloc_trim(0);
}

void limitAllocatorArenas() {
  if (control()) return;
  mallopt(M_ARENA_MAX, kAllocatorArenas);
}

std::optional<std::size_t> allocatedBytes() {
  const Control c = control();
  if (!c) return std::nullopt;
  std::uint64_t epoch = 1;  // the figures are read as of a new epoch
  std::size_t size = sizeof epoch;
  c("epoch", &epoch, &size, &epoch, size);
  std::size_t allocated = 0;
  size = sizeof allocated;
  if (c("stats.allocated", &allocated, &size, nullptr, 0) != 0) return std::nullopt;
  return allocated;
}

}  // namespace calvian::num
