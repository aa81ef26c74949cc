#pragma once

#include <sched.h>

#include <cstddef>

#include "platform/numeric/parallel_for.h"

namespace calvian::testing {

// Pins the calling thread (and the threads it starts) to the first `count` CPUs it may run on,
// as `taskset` would, and gives the old mask back on destruction. `pinned()` tells how many
// CPUs the mask holds now (fewer than `count` on a smaller machine).
//
// The parallel loops' pool is the exception: it takes the CPUs of the thread that runs its first
// loop as the process's own and starts every worker on them, whatever pin is in force then. So a
// loop runs here before the pin: a pool first used under it would keep all its workers on the
// pinned CPUs for the rest of the process, and the tests after this one would run on as many
// CPUs as the order of the tests left them.
class PinnedCpus {
 public:
  explicit PinnedCpus(std::size_t count) {
    const auto nothing = [](std::size_t) {};
    num::parallelFor(2, nothing, 1, 2);
    CPU_ZERO(&old_);
    sched_getaffinity(0, sizeof old_, &old_);
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int cpu = 0; cpu < CPU_SETSIZE && pinned_ < count; ++cpu) {
      if (!CPU_ISSET(cpu, &old_)) continue;
      CPU_SET(cpu, &mask);
      ++pinned_;
    }
    sched_setaffinity(0, sizeof mask, &mask);
  }
  ~PinnedCpus() { sched_setaffinity(0, sizeof old_, &old_); }
  PinnedCpus(const PinnedCpus&) = delete;
  PinnedCpus& operator=(const PinnedCpus&) = delete;

  std::size_t pinned() const { return pinned_; }

 private:
  cpu_set_t old_;
  std::size_t pinned_ = 0;
};

}  // namespace calvian::testing
