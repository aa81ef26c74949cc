/*
 * Runs 1000 items in chunks under a limited set of processors and checks the thread count and the
 * coverage.
 */
#include "kriging/parallel_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "pinned_cpus.h"

namespace calvian::terrain {
namespace {

TEST(ParallelChunks, APinnedRunUsesNoMoreThreadsThanItsCpus) {
  for (std::size_t cpus : {1, 2, 3}) {
    const testing::PinnedCpus pin(cpus);
    SCOPED_TRACE(pin.pinned());
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::vector<int> done(1000, 0);
    parallelChunks(done.size(), 10, 0, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) ++done[i];
      // The pause keeps a thread busy with its chunk, giving other threads time to join in.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      const std::lock_guard hold(lock);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_LE(threads.size(), pin.pinned());
    // An item skipped or run twice would not hold exactly 1.
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), 1000);
  }
}

}  // namespace
}  // namespace calvian::terrain
