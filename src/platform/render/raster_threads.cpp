#include "platform/render/raster_threads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace calvian::render {

namespace {

std::atomic<int> configured{0};

}  // namespace

void setRasterThreads(int threads) {
  configured = std::max(0, threads);
}

int rasterThreads() {
  const int n = configured;
  if (n > 0) return n;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void runInParts(int parts, const std::function<void(int, int)>& job) {
  const int threads = std::min(parts, rasterThreads());
  if (threads <= 1) {
    for (int p = 0; p < parts; ++p) job(p, parts);
    return;
  }
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int p = next++; p < parts; p = next++) job(p, parts);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

}  // namespace calvian::render
