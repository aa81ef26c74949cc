// Parallel loops asking for different thread counts one after the other, as the triangulation
// does (its sort keeps a core for the insertion): BM_Loops/<second>/<hog>. Each round runs a loop
// on every core, then one on every core again (second = 0), on a core less (1) or on two threads
// (2). With hog = 1 as many threads as cores spin at the same time, on the same cores, so that
// the pool's threads come late to each loop. Counters: the threads that took items of the second
// loop of a round, on average, the rounds in which its caller ran it alone, and the time from its
// start until a second thread took an item (its whole time when none did).
//
// The loop on every core takes every worker of the pool only when the process may run on every
// core of the machine: run it unpinned to see the second loop wait for them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/numeric/parallel_for.h"

namespace {

namespace num = calvian::num;
using Clock = std::chrono::steady_clock;

// About ten microseconds of arithmetic, different per item.
double itemWork(std::size_t item) {
  double s = 0;
  for (std::size_t k = 1; k < 2000 + item % 7 * 100; ++k) s += std::sin(double(item + k) * 1e-3);
  return s;
}

// Threads spinning on every core the process may use until destroyed.
class Hog {
 public:
  explicit Hog(unsigned threads) {
    for (unsigned t = 0; t < threads; ++t)
      spinning_.emplace_back([this] {
        double s = 0;
        while (!stop_.load(std::memory_order_relaxed)) s += std::sqrt(s + 1);
        sink_ = s;
      });
  }
  ~Hog() {
    stop_ = true;
    for (std::thread& t : spinning_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> sink_{0};
  std::vector<std::thread> spinning_;
};

void BM_Loops(benchmark::State& state) {
  const unsigned all = num::threadCount();
  const unsigned second = state.range(0) == 0   ? all
                          : state.range(0) == 1 ? std::max(2u, all - 1)
                                                : 2;
  const Hog hog(state.range(1) != 0 ? all : 0);
  constexpr std::size_t kItems = 64;
  std::vector<double> out(kItems);
  std::size_t rounds = 0, seenTotal = 0, alone = 0;
  double waited = 0;
  for (auto _ : state) {
    num::parallelFor(
        kItems, [&](std::size_t i) { out[i] = itemWork(i); }, 1, all);
    std::mutex lock;
    std::set<std::thread::id> seen;
    const Clock::time_point start = Clock::now();
    Clock::time_point joined = Clock::time_point::max();
    num::parallelFor(
        kItems,
        [&](std::size_t i) {
          {
            const std::lock_guard hold(lock);
            if (seen.insert(std::this_thread::get_id()).second && seen.size() == 2)
              joined = Clock::now();
          }
          out[i] += itemWork(i + 1);
        },
        1, second);
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(out.data());
    ++rounds;
    seenTotal += seen.size();
    alone += seen.size() == 1;
    waited += std::chrono::duration<double, std::micro>(std::min(joined, end) - start).count();
  }
  const double n = double(std::max<std::size_t>(rounds, 1));
  state.counters["threads_second"] = double(seenTotal) / n;
  state.counters["alone"] = double(alone) / n;
  state.counters["second_thread_us"] = waited / n;
}
BENCHMARK(BM_Loops)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"second", "hog"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
