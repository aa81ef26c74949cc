#pragma once

#include <initializer_list>

#include "platform/numeric/parallel_for.h"

namespace calvian::testing {

// Sets the thread count of the parallel loops for the life of the object, then gives them back
// one thread per usable core. More threads than cores split the work even on a one-core machine.
class ScopedThreadCount {
 public:
  explicit ScopedThreadCount(unsigned threads) { num::setThreadCount(threads); }
  ~ScopedThreadCount() { num::setThreadCount(0); }
  ScopedThreadCount(const ScopedThreadCount&) = delete;
  ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;
};

// The thread counts a parallel path is checked on: one, two, and more than most machines have.
inline constexpr std::initializer_list<unsigned> kThreadCounts = {1, 2, 8};

}  // namespace calvian::testing
