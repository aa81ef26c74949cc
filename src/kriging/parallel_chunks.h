#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/numeric/usable_cores.h"

namespace calvian::terrain {

// Runs work(begin, end) over [0, count) in fixed chunks of `chunk` items on up to `threads`
// threads (0: one per usable core), the calling thread included. Chunk boundaries do not
// depend on the thread count, so results written per item are the same however many threads
// run. Chunks are claimed in ascending order; when one throws, no further chunk starts and the
// exception of the lowest failing chunk is rethrown. `progress` (optional) is called from the
// calling thread with the fraction of chunks done.
inline void parallelChunks(std::size_t count, std::size_t chunk, unsigned threads,
                           const std::function<void(std::size_t, std::size_t)>& work,
                           const std::function<void(double)>& progress = {}) {
  if (count == 0) return;
  chunk = std::max<std::size_t>(chunk, 1);
  const std::size_t chunks = (count + chunk - 1) / chunk;
  if (threads == 0) threads = static_cast<unsigned>(num::usableCores());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunks));

  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::mutex failureMutex;
  std::size_t failedChunk = chunks;
  std::exception_ptr failure;

  auto run = [&](bool reports) {
    while (!stop.load()) {
      const std::size_t c = next.fetch_add(1);
      if (c >= chunks) break;
      try {
        work(c * chunk, std::min(count, (c + 1) * chunk));
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (c < failedChunk) {
          failedChunk = c;
          failure = std::current_exception();
        }
        stop = true;
      }
      const std::size_t finished = done.fetch_add(1) + 1;
      if (reports && progress) progress(double(finished) / double(chunks));
    }
  };

  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run, false);
  run(true);
  for (auto& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace calvian::terrain
