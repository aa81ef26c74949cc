#include "platform/numeric/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "pinned_cpus.h"
#include "platform/numeric/usable_cores.h"

namespace calvian::num {
namespace {

TEST(ParallelFor, APinnedRunUsesNoMoreThreadsThanItsCpus) {
  for (std::size_t cpus : {1, 2, 3}) {
    const testing::PinnedCpus pin(cpus);
    SCOPED_TRACE(pin.pinned());
    EXPECT_EQ(usableCores(), pin.pinned());
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::vector<std::atomic<int>> calls(400);
    // Each call waits a little, so that every thread the pool started gets its turn.
    parallelFor(calls.size(), [&](std::size_t i) {
      ++calls[i];
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      const std::lock_guard hold(lock);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_LE(threads.size(), pin.pinned());
    for (const auto& c : calls) EXPECT_EQ(c.load(), 1);
  }
}

}  // namespace
}  // namespace calvian::num
