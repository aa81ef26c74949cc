#pragma once

#include <cstddef>
#include <optional>

namespace calvian::num {

// Gives the pages of memory freed so far back to the system. The program's allocator keeps
// freed pages for a while to hand them out again cheaply; after work on millions of points that
// is hundreds of megabytes held for nothing. Works with the allocator the process runs with:
// jemalloc's arenas are purged, the C library's heap is trimmed.
void returnFreedMemory();

// Caps the C library allocator's heaps (its arenas) at kAllocatorArenas for the life of the
// process: first thing in main(), before any thread starts. Without the cap a thread that
// allocates while the other heaps are held gets a heap of its own, up to eight for each core,
// and each takes 64 MB of address space and keeps what its thread freed: on ten million points
// the pool's threads hold hundreds of megabytes that way. Does nothing under jemalloc, which
// keeps arenas of its own.
inline constexpr int kAllocatorArenas = 2;
void limitAllocatorArenas();

// What jemalloc has handed out and not had back, when the process runs with it.
std::optional<std::size_t> allocatedBytes();

}  // namespace calvian::num
