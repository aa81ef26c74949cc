#pragma once

#include <sched.h>

#include <cstddef>

namespace calvian::testing {

// Pins the calling thread (and the threads it starts) to the first `count` CPUs it may run on,
// as `taskset` would, and gives the old mask back on destruction. `pinned()` tells how many
// CPUs the mask holds now (fewer than `count` on a smaller machine).
class PinnedCpus {
 public:
  explicit PinnedCpus(std::size_t count) {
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
