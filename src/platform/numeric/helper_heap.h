#pragma once

#include <cstddef>
#include <string>

// The C library allocator's setting for the calculation helpers, and the one thing a helper
// does with it, in one place. A helper makes one calculation on up to a million points and
// ends: large pages, a heap grown in large steps and freed memory kept make it several times
// faster. The program gives the setting to each helper it starts, in the helper's environment.
namespace calvian::num {

// The setting, as GLIBC_TUNABLES holds it.
const std::string& helperHeapSetting();

// Whether this process runs with that setting (a user's own GLIBC_TUNABLES is not it).
bool helperHeapSettingInEffect();

// Touches `bytes` of the heap on all cores and gives them back to it, so that a phase which then
// allocates that much in many small pieces on one thread (a triangulation's records) finds its
// memory already in place instead of stopping at every fresh page. Only with the setting in
// effect, which keeps freed memory in the heap: without it the pages would go straight back to
// the system and the work would be lost. Does nothing otherwise.
void warmHeap(std::size_t bytes);

}  // namespace calvian::num
