#pragma once

#include <atomic>

// The least or the greatest of the values that several threads of a parallel loop offer for one
// place, kept in that place whatever order they come in.
namespace calvian::num {

inline void keepLeast(int& place, int value) {
  std::atomic_ref<int> kept(place);
  for (int seen = kept.load(std::memory_order_relaxed);
       value < seen && !kept.compare_exchange_weak(seen, value, std::memory_order_relaxed);) {
  }
}

inline void keepGreatest(int& place, int value) {
  std::atomic_ref<int> kept(place);
  for (int seen = kept.load(std::memory_order_relaxed);
       value > seen && !kept.compare_exchange_weak(seen, value, std::memory_order_relaxed);) {
  }
}

}  // namespace calvian::num
