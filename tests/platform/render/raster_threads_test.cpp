/*
 * Checks that work split into parts runs on no more threads than the CPUs the test is pinned to,
 * by collecting the distinct thread ids.
 */
#include "platform/render/raster_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "pinned_cpus.h"

namespace calvian::render {
namespace {

TEST(RasterThreads, APinnedRunUsesNoMoreThreadsThanItsCpus) {
  setRasterThreads(0);
  for (std::size_t cpus : {1, 2}) {
    const testing::PinnedCpus pin(cpus);
    SCOPED_TRACE(pin.pinned());
    EXPECT_EQ(rasterThreads(), int(pin.pinned()));
    std::mutex lock;
    std::set<std::thread::id> threads;
    runInParts(16, [&](int, int) {
      // Sleeping before taking the lock lets parts overlap, so surplus threads would get a chance
      // to show up in the set.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const std::lock_guard hold(lock);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_LE(threads.size(), pin.pinned());
  }
}

}  // namespace
}  // namespace calvian::render
