#pragma once

#include <cstddef>
#include <optional>

namespace calvian::num {

// Gives the pages of memory freed so far back to the system. The program's allocator keeps
// freed pages for a while to hand them out again cheaply; after work on millions of points that
// is hundreds of megabytes held for nothing. Works with the allocator the process runs with:
// jemalloc's arenas are purged, the C library's heap is trimmed.
void returnFreedMemory();

// What jemalloc has handed out and not had back, when the process runs with it.
std::optional<std::size_t> allocatedBytes();

}  // namespace calvian::num
