#pragma once

#include <cstddef>

namespace calvian::num {

// How many CPUs the calling thread may run on: the size of its affinity mask (what `taskset`
// or a container's CPU set leaves), or every hardware thread when the mask cannot be read.
// At least one. Thread pools take their size from it, so a pinned run starts no more threads
// than it has CPUs.
std::size_t usableCores();

}  // namespace calvian::num
