#pragma once

#include <cstddef>
#include <functional>

// The parallel loops of the program and its helpers, all on one pool of threads kept for the
// life of the process (oneTBB's): no loop starts threads of its own, and a loop run from inside
// another one shares the same threads instead of multiplying them. Each call of a body must
// write only what belongs to its own items, so that results never depend on the number of
// threads nor on which thread ran what.
namespace calvian::num {

// How many threads a parallel loop uses at most: one per core the process may keep busy
// (usableCores(): its affinity mask, as `taskset` leaves it, within its cgroups' CPU quotas),
// unless set here; 0 goes back to that. Setting more
// threads than cores makes the loops split their work even on a machine with one core (tests).
void setThreadCount(unsigned threads);
unsigned threadCount();

// Runs body(i) once for every i in [0, count), in runs of `grain` items taken one by one as
// threads come free; a count up to `grain`, or a single thread, runs on the calling thread alone.
// `threads` caps the threads of this loop (0: threadCount()); a loop inside another one runs on
// the outer loop's threads, no more of them at once than the outer loop's cap allows. When
// bodies throw, no new item starts and the exception of the lowest failing item is rethrown here
// once every thread has left the loop.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                 std::size_t grain = 1, unsigned threads = 0);

// Runs work(begin, end) over [0, count) in fixed chunks of `chunk` items. The chunk boundaries
// do not depend on the threads, so results written per item are the same however many threads
// run. `threads` as for parallelFor. When a chunk throws, no further chunk starts and the
// exception of the lowest failing chunk is rethrown. `progress` (optional) is called on the
// calling thread with the fraction of chunks done.
void parallelChunks(std::size_t count, std::size_t chunk, unsigned threads,
                    const std::function<void(std::size_t, std::size_t)>& work,
                    const std::function<void(double)>& progress = {});

// What one part of a parallel loop keeps writing while it runs (a count, a flag, a list's
// header), on cache lines of its own: in a list of these, neighbouring parts never write the same
// line, which would make their cores take it from each other at every write. A value a part
// writes once, when it is done, needs none.
template <class T>
struct alignas(64) PartSlot {
  T value{};
};

// Has the system make the pages of [begin, begin + bytes) ready before they are first written,
// in parts on the pool's threads: it clears them in parallel instead of one at a time as a single
// thread first writes them. What they hold is kept. Small ranges, a single thread and systems
// that cannot do it leave the pages to their first write: ranges under kLeastReadied bytes.
void readyPages(const void* begin, std::size_t bytes);
// Below this a thread clears the pages about as fast as the threads are set going.
inline constexpr std::size_t kLeastReadied = std::size_t{4} << 20;

// Resizes `list` to `size` items, the pages of the items it gains made ready first: for lists of
// numbers new to the process whose every new item is written straight after.
template <class List>
void resizeReady(List& list, std::size_t size) {
  if (size > list.size()) {
    list.reserve(size);
    readyPages(list.data() + list.size(), (size - list.size()) * sizeof(*list.data()));
  }
  list.resize(size);
}

}  // namespace calvian::num
