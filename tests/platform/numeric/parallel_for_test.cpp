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

// Waits, up to a bound far above any load, until `done` holds.
template <class Done>
bool waitFor(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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

// Work beside the caller runs on the pool's threads: with every worker of the pool started, three
// pieces of work running at once start no thread. Each waits for what only the caller gives, so
// each has a thread of its own while the caller runs loops of its own.
TEST(Beside, WorkBesideTheCallerRunsOnThePoolsThreads) {
  const std::size_t pooled =
      std::max({4u, std::max(kThreadCounts), std::thread::hardware_concurrency()});
  {
    // Every worker of the pool (which keeps one more than the cores for such work), started by
    // a loop that waits for them all.
    const unsigned all = unsigned(pooled) + 1;
    const ScopedThreadCount threads(all);
    ThreadsSeen seen;
    parallelFor(4 * all, [&](std::size_t) {
      seen.note();
      waitFor([&] { return seen.count() >= all; });
    });
    ASSERT_EQ(seen.count(), all);
  }
  const std::size_t before = threadsOfProcess();
  constexpr int kBesides = 3;
  std::atomic<int> started{0}, given{0};
  std::vector<std::atomic<int>> calls(900);
  std::size_t during = 0;
  {
    std::vector<Beside> besides;
    for (int b = 0; b < kBesides; ++b)
      besides.emplace_back([&] {
        ++started;
        waitFor([&] { return given.load() > 0; });
      });
    EXPECT_TRUE(waitFor([&] { return started.load() == kBesides; }));
    during = threadsOfProcess();
    parallelFor(calls.size(), [&](std::size_t i) { ++calls[i]; });
    given = 1;
    for (Beside& b : besides) b.wait();
  }
  EXPECT_EQ(during, before);
  for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
}

// On one core, with the loops kept to one thread, the pool still lends a thread to the work
// beside the caller (it may wait for the caller), and what the work throws reaches the caller.
TEST(Beside, OneCoreStillLendsAThreadAndWhatTheWorkThrowsReachesTheCaller) {
  const testing::PinnedCpus pin(1);
  const ScopedThreadCount threads(1);
  std::atomic<bool> started{false}, given{false};
  Beside made([&] {
    started = true;
    waitFor([&] { return given.load(); });
    if (!given) throw std::runtime_error("the caller gave nothing");
  });
  EXPECT_TRUE(waitFor([&] { return started.load(); }));
  given = true;
  EXPECT_NO_THROW(made.wait());

  Beside failing([] { throw std::runtime_error("no room"); });
  try {
    failing.wait();
    ADD_FAILURE() << "the work's failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no room");
  }
}

}  // namespace
}  // namespace calvian::num
