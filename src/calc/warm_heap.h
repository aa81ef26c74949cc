#pragma once

#include <cstddef>

namespace calvian::calc {

// Touches `bytes` of the heap on all cores and gives them back to it, so that a phase which then
// allocates that much in many small pieces on one thread (a triangulation's records) finds its
// memory already in place instead of stopping at every fresh page. It pays only where freed heap
// memory stays with the process, as the helpers' allocator settings keep it.
void warmHeap(std::size_t bytes);

}  // namespace calvian::calc
