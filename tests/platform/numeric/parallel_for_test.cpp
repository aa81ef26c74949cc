#include "platform/numeric/parallel_for.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pinned_cpus.h"
#include "platform/numeric/beside.h"
#include "platform/numeric/usable_cores.h"
#include "thread_counts.h"

namespace calvian::num {
namespace {

using testing::kThreadCounts;
using testing::ScopedThreadCount;

// The threads that ran a loop's bodies.
class ThreadsSeen {
 public:
  void note() {
    const std::lock_guard hold(lock_);
    ids_.insert(std::this_thread::get_id());
  }
  std::size_t count() const {
    const std::lock_guard hold(lock_);
    return ids_.size();
  }
  const std::set<std::thread::id>& ids() const { return ids_; }

  // Holds the calling thread until a second thread has noted an item, which only a split of the
  // loop can bring. The pool promises that its workers take part in a loop whose items wait to be
  // taken, but not how soon: on a loaded machine a loop of short items may be done by its caller
  // before a worker wakes or is given a core. After a wait far above any load the loop is let go
  // (and left whole, which the caller's check reports); its other items then no longer wait.
  void holdUntilASecondThread() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count() < 2 && !gaveUp_) {
      if (std::chrono::steady_clock::now() > until) gaveUp_ = true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

 private:
  mutable std::mutex lock_;
  std::set<std::thread::id> ids_;
  std::atomic<bool> gaveUp_{false};
};

// Waits, up to a bound far above any load (or `seconds`), until `done` holds.
template <class Done>
bool waitFor(const Done& done, int seconds = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  return done();
}

std::size_t threadsOfProcess() {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Pins the process, the pool not yet used, to its first `count` CPUs: the pool then takes them
// as its cores. For a process of its own (a death test's child).
std::size_t pinProcess(std::size_t count) {
  cpu_set_t own, mask;
  CPU_ZERO(&own);
  CPU_ZERO(&mask);
  sched_getaffinity(0, sizeof own, &own);
  std::size_t pinned = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && pinned < count; ++cpu)
    if (CPU_ISSET(cpu, &own)) {
      CPU_SET(cpu, &mask);
      ++pinned;
    }
  sched_setaffinity(0, sizeof mask, &mask);
  return pinned;
}

TEST(ParallelFor, APinnedRunUsesNoMoreThreadsThanItsCpus) {
  for (std::size_t cpus : {1, 2, 3}) {
    const testing::PinnedCpus pin(cpus);
    SCOPED_TRACE(pin.pinned());
    EXPECT_EQ(usableCores(), pin.pinned());
    EXPECT_EQ(threadCount(), pin.pinned());
    // The bodies running at once: the pool's shared workers may take turns in a loop, so it is
    // the threads at work together that the CPUs bound, not the threads seen.
    std::atomic<std::size_t> running{0}, most{0};
    std::vector<std::atomic<int>> calls(400);
    // Each call waits a little, so that every thread of the loop gets its turn.
    parallelFor(calls.size(), [&](std::size_t i) {
      ++calls[i];
      const std::size_t now = ++running;
      for (std::size_t m = most; now > m && !most.compare_exchange_weak(m, now);) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      --running;
    });
    EXPECT_LE(most.load(), pin.pinned());
    for (const auto& c : calls) EXPECT_EQ(c.load(), 1);
  }
}

// A forced thread count splits the work even on one CPU, and loop after loop runs on the same
// threads: none is started per call. The workers are shared by loops of every size, so a loop of
// four may be served by any of the pool's workers, which grows to the most threads ever asked
// (the tests ask for up to the largest of kThreadCounts) or the machine's cores. Every item
// holds its thread until a second thread has taken an item of the same loop; a loop left whole
// fails after the wait.
TEST(ParallelFor, ForcedThreadsSplitOnOneCpuAndAreKeptBetweenLoops) {
  const testing::PinnedCpus pin(1);
  const ScopedThreadCount threads(4);
  const std::size_t pooled =
      std::max({4u, std::max(kThreadCounts), std::thread::hardware_concurrency()});
  constexpr int kLoops = 40;
  ThreadsSeen all;
  for (int loop = 0; loop < kLoops; ++loop) {
    ThreadsSeen seen;
    parallelFor(32, [&](std::size_t) {
      seen.note();
      all.note();
      seen.holdUntilASecondThread();
    });
    ASSERT_GT(seen.count(), 1u) << "loop " << loop;
  }
  // The calling thread and the pool's workers; threads started per loop would exceed it.
  EXPECT_LE(all.count(), pooled + 1);
}

// A test pinned to fewer CPUs does not decide where the tests after it run: when the pool's first
// loop comes under a pin (here in a process of its own, the pool new), its workers still have
// every CPU of the process once the pin is gone.
TEST(ParallelFor, APinInForceAtThePoolsFirstLoopLeavesItsWorkersEveryCpu) {
  if (usableCores() < 2) GTEST_SKIP() << "one CPU: the pin changes nothing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cpu_set_t own;
        CPU_ZERO(&own);
        sched_getaffinity(0, sizeof own, &own);
        {
          const testing::PinnedCpus pin(1);
          const ScopedThreadCount threads(4);
          ThreadsSeen seen;
          parallelFor(32, [&](std::size_t) {
            seen.note();
            seen.holdUntilASecondThread();
          });
        }
        int narrowed = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
          cpu_set_t mask;
          CPU_ZERO(&mask);
          sched_getaffinity(std::stoi(task.path().filename().string()), sizeof mask, &mask);
          if (!CPU_EQUAL(&mask, &own)) ++narrowed;
        }
        std::fprintf(stderr, "threads kept on fewer CPUs: %d\n", narrowed);
        std::exit(narrowed == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// In a new pool on two CPUs (as under `taskset -c 0,1`), hands it much work at once: a loop
// split over both, loops inside it, and many pieces of work beside the caller, each running
// loops of its own. 0 when all was done and the pool made no more threads than the CPUs beside
// the caller's.
int handWorkToAPoolOnTwoCpus() {
  const std::size_t cpus = pinProcess(2);
  const std::size_t before = threadsOfProcess();
  constexpr int kBesides = 12;
  std::atomic<int> besideItems{0};
  std::vector<Beside> besides;
  for (int b = 0; b < kBesides; ++b)
    besides.emplace_back([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      parallelFor(16, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++besideItems;
      });
    });
  ThreadsSeen seen;
  std::atomic<int> inner{0};
  parallelFor(16, [&](std::size_t) {
    seen.note();
    seen.holdUntilASecondThread();
    parallelFor(8, [&](std::size_t) { ++inner; });
  });
  for (Beside& b : besides) b.wait();
  const std::size_t made = threadsOfProcess() - before;
  std::fprintf(stderr, "%zu threads made on %zu CPUs (%zu usable cores)\n", made, cpus,
               usableCores());
  const bool done = besideItems == kBesides * 16 && inner == 16 * 8 && seen.count() == 2;
  return done && made + 1 <= cpus ? 0 : 1;
}

// A pool on two CPUs makes one thread beside the caller's, however much work is handed to it.
TEST(ParallelFor, APoolOnTwoCpusMakesOneThreadBesideTheCallers) {
  if (usableCores() < 2) GTEST_SKIP() << "one CPU";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(handWorkToAPoolOnTwoCpus()), ::testing::ExitedWithCode(0), "");
}

// Terms of a slowly converging series per item, so that items differ in cost and the threads
// take them in varying order.
double itemValue(std::size_t i, std::size_t j) {
  double s = 0;
  for (std::size_t k = 1; k <= 40 + (i * 7 + j * 3) % 90; ++k)
    s += std::sin(double(i) * 0.37 + double(j) * 1.3 / double(k)) / double(k * k);
  return s;
}

// On more than one thread, the items hold their threads until a second thread has taken one, so
// that the bits compared are those of a loop really split, however late the workers come.
TEST(ParallelFor, NestedLoopsGiveTheSameBitsOnAnyThreadCount) {
  constexpr std::size_t kOuter = 24, kInner = 700;
  std::vector<double> first;
  for (unsigned n : kThreadCounts) {
    SCOPED_TRACE(n);
    const ScopedThreadCount threads(n);
    std::vector<double> values(kOuter * kInner, std::nan(""));
    std::vector<std::atomic<int>> calls(kOuter * kInner);
    ThreadsSeen seen;
    parallelFor(kOuter, [&](std::size_t i) {
      // Inner loops of both kinds, one with a grain.
      parallelFor(
          kInner / 2,
          [&](std::size_t j) {
            values[i * kInner + j] = itemValue(i, j);
            ++calls[i * kInner + j];
            seen.note();
            if (n > 1) seen.holdUntilASecondThread();
          },
          16);
      parallelChunks(kInner - kInner / 2, 50, 0, [&](std::size_t from, std::size_t to) {
        for (std::size_t j = kInner / 2 + from; j < kInner / 2 + to; ++j) {
          values[i * kInner + j] = itemValue(i, j);
          ++calls[i * kInner + j];
        }
        seen.note();
      });
    });
    for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
    if (n > 1) {
      EXPECT_GT(seen.count(), 1u);
    }
    if (first.empty()) {
      first = values;
    } else {
      EXPECT_EQ(std::memcmp(values.data(), first.data(), values.size() * sizeof(double)), 0);
    }
  }
}

// A loop's thread count bounds the loops run inside its bodies too, though they ask for more and
// the pool has idle workers: the threads at work at once in the outer loop and all its inner
// ones never exceed it. Each item holds its thread a while, so that every thread let in comes to
// work.
TEST(ParallelFor, LoopsInsideALoopRunOnNoMoreThreadsThanItAllows) {
  const ScopedThreadCount threads(8);
  parallelFor(8, [](std::size_t) {});  // a pool with workers for eight threads
  for (unsigned outer : {2u, 3u}) {
    SCOPED_TRACE(outer);
    std::atomic<unsigned> running{0}, most{0};
    std::vector<std::atomic<int>> calls(7 * 20);
    const auto item = [&](std::size_t i) {
      ++calls[i];
      const unsigned now = ++running;
      for (unsigned m = most; now > m && !most.compare_exchange_weak(m, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --running;
    };
    parallelFor(
        7,
        [&](std::size_t o) {
          parallelFor(11, [&](std::size_t j) { item(o * 20 + j); });
          parallelChunks(9, 2, 0, [&](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j) item(o * 20 + 11 + j);
          });
        },
        1, outer);
    EXPECT_LE(most.load(), outer);
    for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
  }
}

TEST(ParallelFor, TheLowestFailingItemIsReportedOnAnyThreadCount) {
  for (unsigned n : kThreadCounts) {
    SCOPED_TRACE(n);
    const ScopedThreadCount threads(n);
    const auto failAt = [](std::size_t i) {
      if (i == 1300 || i == 2900 || i == 2901) throw std::runtime_error(std::to_string(i));
    };
    try {
      parallelFor(4000, failAt);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      // Items are taken in runs: another thread may fail first, but 1300 is always reached
      // before the loop can stop, unless 1300's own run stopped first.
      EXPECT_TRUE(std::string(e.what()) == "1300" || std::string(e.what()) == "2900") << e.what();
    }
    try {
      parallelChunks(4000, 100, 0, [&](std::size_t from, std::size_t) {
        if (from == 1300 || from == 2900) throw std::runtime_error(std::to_string(from));
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(std::string(e.what()) == "1300" || std::string(e.what()) == "2900") << e.what();
    }
  }
}

TEST(ParallelChunks, ChunksAreFixedAndProgressComesOnTheCallingThread) {
  std::set<std::pair<std::size_t, std::size_t>> firstChunks;
  for (unsigned n : kThreadCounts) {
    SCOPED_TRACE(n);
    const ScopedThreadCount threads(n);
    std::mutex lock;
    std::set<std::pair<std::size_t, std::size_t>> chunks;
    std::vector<int> done(1037, 0);
    std::vector<double> reported;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    parallelChunks(
        done.size(), 10, 0,
        [&](std::size_t from, std::size_t to) {
          for (std::size_t i = from; i < to; ++i) ++done[i];
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          const std::lock_guard hold(lock);
          chunks.insert({from, to});
        },
        [&](double f) {
          elsewhere |= std::this_thread::get_id() != caller;
          reported.push_back(f);
        });
    EXPECT_EQ(std::count(done.begin(), done.end(), 1), 1037);
    EXPECT_EQ(chunks.size(), 104u);
    if (firstChunks.empty()) firstChunks = chunks;
    EXPECT_EQ(chunks, firstChunks);
    EXPECT_FALSE(elsewhere);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_LE(reported.back(), 1.0);
    if (n == 1) {
      EXPECT_EQ(reported.back(), 1.0);
    }
  }
}

// Work up to the grain stays on the calling thread, whatever the thread count.
TEST(ParallelFor, ACountUpToTheGrainRunsOnTheCallingThread) {
  const ScopedThreadCount threads(8);
  ThreadsSeen seen;
  parallelFor(
      64,
      [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        seen.note();
      },
      64);
  ASSERT_EQ(seen.count(), 1u);
  EXPECT_EQ(*seen.ids().begin(), std::this_thread::get_id());
}

// Work beside the caller runs on the pool's threads: with every worker of the pool started, many
// pieces of work running beside the caller's loops start no thread. Each waits for what the
// caller gives once its loops are done.
TEST(Beside, WorkBesideTheCallerRunsOnThePoolsThreads) {
  const auto pooled =
      unsigned(std::max({4u, std::max(kThreadCounts), std::thread::hardware_concurrency()}));
  {
    // Every worker of the pool, started by a loop that waits for them all.
    const ScopedThreadCount threads(pooled);
    ThreadsSeen seen;
    parallelFor(4 * pooled, [&](std::size_t) {
      seen.note();
      waitFor([&] { return seen.count() >= pooled; });
    });
    ASSERT_EQ(seen.count(), pooled);
  }
  const std::size_t before = threadsOfProcess();
  constexpr int kBesides = 6;
  std::atomic<int> given{0};
  std::vector<std::atomic<int>> calls(900);
  std::size_t during = 0;
  {
    std::vector<Beside> besides;
    for (int b = 0; b < kBesides; ++b)
      besides.emplace_back([&] { waitFor([&] { return given.load() > 0; }); });
    parallelFor(calls.size(), [&](std::size_t i) { ++calls[i]; });
    during = threadsOfProcess();
    given = 1;
    for (Beside& b : besides) b.wait();
  }
  EXPECT_EQ(during, before);
  EXPECT_EQ(threadsOfProcess(), before);
  for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
}

// In a new pool on `cpus` CPUs, every thread the pool may lend is held by work that waits for the
// caller: one on two CPUs (the caller's thread is one of the cores), one or none on one CPU
// (oneTBB lends one to work handed to a pool of a single thread; it comes at once if it comes at
// all). The caller waits for the pieces that other work beside it makes, helping first, then
// gives. 0 when the caller got the pieces and what the work threw.
int waitForPiecesBesideAHeldPool(std::size_t cpus) {
  pinProcess(cpus);
  std::atomic<bool> given{false};
  std::atomic<int> holding{0};
  std::atomic<int> pieces{0};
  std::vector<Beside> held;
  for (std::size_t h = 0; h < cpus; ++h)
    held.emplace_back([&] {
      ++holding;
      waitFor([&] { return given.load(); });
    });
  waitFor([&] { return holding.load() > 0; }, cpus == 1 ? 2 : 20);
  Beside making([&] {
    for (int k = 0; k < 4; ++k) ++pieces;
    throw std::runtime_error("no room");
  });
  const int heldWhenHelping = holding.load();
  making.help();
  const bool got = waitFor([&] { return pieces.load() == 4; });
  given = true;
  for (Beside& h : held) h.wait();
  std::string thrown;
  try {
    making.wait();
  } catch (const std::runtime_error& e) {
    thrown = e.what();
  }
  std::fprintf(stderr, "%d held when helping, pieces %s, thrown \"%s\"\n", heldWhenHelping,
               got ? "got" : "missing", thrown.c_str());
  return got && thrown == "no room" ? 0 : 1;
}

// No caller's progress rests on a spare thread of the pool: with every thread it may lend held,
// a caller waiting for what work beside it makes gets it by helping, on one CPU and on two. What
// the work throws reaches the caller, whichever thread ran it.
TEST(Beside, ACallerWaitingForWorkBesideItHelpsInsteadOfCountingOnAThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (std::size_t cpus : {1, 2}) {
    SCOPED_TRACE(cpus);
    if (usableCores() < cpus) continue;
    EXPECT_EXIT(std::exit(waitForPiecesBesideAHeldPool(cpus)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace calvian::num
