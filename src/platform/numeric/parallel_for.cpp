#include "platform/numeric/parallel_for.h"

#include <sys/mman.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/numeric/beside.h"
#include "platform/numeric/usable_cores.h"

namespace calvian::num {

namespace {

std::atomic<unsigned> configured{0};

// The pool's threads are oneTBB's workers, one per core the process may keep busy
// (usableCores(), as the pool's first use finds it), the caller's own thread counted: a loop of
// every core takes all of them, and no thread is kept beyond the cores for work that would have
// to wait for a free one. So no caller's progress rests on a spare worker: a loop's caller takes
// its items too, and a caller of work beside it runs that work itself when no worker has come to
// it (Beside::wait, Beside::help). The pool grows beyond the cores only when a loop asks for more
// threads (tests on a small machine).
//
// Every loop runs in one arena, so that a worker done with one loop, which lingers a while in the
// arena it served, is at hand for the next loop whatever its thread count; a loop's own count
// only bounds how many of its tasks take items. The arena is replaced by a larger one when a loop
// asks for more threads than it holds (the old one is kept: a loop may still run in it). Arenas
// and workers live as long as the process.
class Pool {
 public:
  tbb::task_arena& loops(unsigned threads) {
    const std::lock_guard hold(lock_);
    allow(threads);
    if (loops_.empty() || threads > loopThreads_) {
      loopThreads_ = std::max(threads, loopThreads_);
      // The workers a loop of the most threads takes, and places for callers, which cost no
      // thread: any thread may start a loop (the program's own, and every worker running work
      // beside a caller), and one finding no place hands its loop to the arena and waits.
      const unsigned callers = limit_ + kOwnThreads;
      loops_.push_back(
          std::make_unique<tbb::task_arena>(int(loopThreads_ - 1 + callers), int(callers)));
    }
    return *loops_.back();
  }

  // The arena of the work run beside a caller: of the workers the pool holds beside the caller's
  // own thread. Its one place kept for a caller takes none (work is only handed to it); oneTBB
  // lends a worker to work handed to a pool of one thread that has no other.
  tbb::task_arena& besides() {
    const std::lock_guard hold(lock_);
    allow(1);
    if (!besides_) besides_ = std::make_unique<tbb::task_arena>(int(limit_), 1);
    return *besides_;
  }

 private:
  // Threads of the program's own that may start loops beside the pool's (the window's, the
  // services').
  static constexpr unsigned kOwnThreads = 8;

  // The pool holds the process's usable cores, or more threads when a loop asks for more.
  void allow(unsigned threads) {
    if (!cores_) cores_ = unsigned(usableCores());
    if (!control_ || threads > limit_) {
      limit_ = std::max({threads, limit_, cores_});
      control_ = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                       limit_);
    }
  }

  std::mutex lock_;
  unsigned cores_ = 0;  // the usable cores at the pool's first use
  std::unique_ptr<tbb::global_control> control_;
  unsigned limit_ = 0;  // the threads the pool may run at once, callers' own included
  std::vector<std::unique_ptr<tbb::task_arena>> loops_;  // the last one in use
  unsigned loopThreads_ = 0;
  std::unique_ptr<tbb::task_arena> besides_;
};

// Never destroyed: a loop run from another static object's destructor still finds its pool.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

// The threads at work in a loop and in the loops run inside its bodies: at most the loop's
// thread count at once.
class Team {
 public:
  explicit Team(unsigned threads) : threads_(threads) {}
  // Takes a place for one more thread; false when every place is taken.
  bool join() {
    for (unsigned n = working_.load(std::memory_order_relaxed); n < threads_;)
      if (working_.compare_exchange_weak(n, n + 1)) return true;
    return false;
  }
  void leave() { working_.fetch_sub(1); }

 private:
  const unsigned threads_;
  std::atomic<unsigned> working_{1};  // the caller's
};

// The team the calling thread works for, when it runs a loop's items or waits for their end: a
// loop started there runs on the team's threads.
thread_local Team* team = nullptr;

// Works for a team until the end of the scope, then goes back to the team it worked for before
// (a thread waiting for its loop's end may take up another loop's items meanwhile).
class WorkFor {
 public:
  explicit WorkFor(Team& t) : before_(team) { team = &t; }
  ~WorkFor() { team = before_; }
  WorkFor(const WorkFor&) = delete;
  WorkFor& operator=(const WorkFor&) = delete;

 private:
  Team* before_;
};

// The first failure of a loop by item, and the flag that keeps further items from starting.
class Failure {
 public:
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
  void record(std::size_t item) {
    const std::lock_guard hold(lock_);
    if (!error_ || item < item_) {
      item_ = item;
      error_ = std::current_exception();
    }
    stopped_ = true;
  }
  void rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::atomic<bool> stopped_{false};
  std::mutex lock_;
  std::size_t item_ = 0;
  std::exception_ptr error_;
};

// Runs run(begin, end) over [0, count) in runs of `grain` items on up to `threads` threads of
// the pool. The runs are handed out one by one, as threads come free: the items of a loop often
// differ much in cost (pieces of a triangulation, bands of a picture). The caller takes runs too,
// and so does every helper task that finds a place in the team; a task coming when the runs are
// all taken, or the team full, ends at once.
template <class Run>
void onPool(std::size_t count, std::size_t grain, unsigned threads, const Run& run) {
  const std::size_t runs = (count + grain - 1) / grain;
  std::atomic<std::size_t> next{0};
  const auto share = [&] {
    for (std::size_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < runs;)
      run(r * grain, std::min(count, (r + 1) * grain));
  };
  const auto helpers = unsigned(std::min<std::size_t>(threads, runs) - 1);
  const auto loop = [&](Team& own) {
    tbb::task_group helping;
    for (unsigned h = 0; h < helpers; ++h)
      helping.run([&] {
        if (next.load(std::memory_order_relaxed) >= runs) return;
        if (team == &own) {
          share();
        } else if (own.join()) {
          const WorkFor working(own);
          share();
          own.leave();
        }
      });
    share();
    helping.wait();
  };
  if (team) {
    loop(*team);  // on the outer loop's threads
    return;
  }
  Team own(threads);
  pool().loops(threads).execute([&] {
    const WorkFor working(own);
    loop(own);
  });
}

unsigned threadsFor(unsigned asked) {
  return asked != 0 ? asked : threadCount();
}

}  // namespace

void setThreadCount(unsigned threads) {
  configured = threads;
}

unsigned threadCount() {
  const unsigned n = configured;
  return n != 0 ? n : static_cast<unsigned>(usableCores());
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t grain,
                 unsigned threads) {
  grain = std::max<std::size_t>(grain, 1);
  threads = threadsFor(threads);
  if (count <= grain || threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  Failure failure;
  onPool(count, grain, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && !failure.stopped(); ++i) {
      try {
        body(i);
      } catch (...) {
        failure.record(i);
      }
    }
  });
  failure.rethrow();
}

void parallelChunks(std::size_t count, std::size_t chunk, unsigned threads,
                    const std::function<void(std::size_t, std::size_t)>& work,
                    const std::function<void(double)>& progress) {
  if (count == 0) return;
  chunk = std::max<std::size_t>(chunk, 1);
  const std::size_t chunks = (count + chunk - 1) / chunk;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<std::size_t> done{0};
  Failure failure;
  const auto runChunk = [&](std::size_t c) {
    if (failure.stopped()) return;
    try {
      work(c * chunk, std::min(count, (c + 1) * chunk));
    } catch (...) {
      failure.record(c);
    }
    const std::size_t finished = done.fetch_add(1) + 1;
    if (progress && std::this_thread::get_id() == caller)
      progress(double(finished) / double(chunks));
  };
  threads = threadsFor(threads);
  if (chunks <= 1 || threads <= 1) {
    for (std::size_t c = 0; c < chunks; ++c) runChunk(c);
  } else {
    onPool(chunks, 1, threads, [&](std::size_t begin, std::size_t end) {
      for (std::size_t c = begin; c < end; ++c) runChunk(c);
    });
  }
  failure.rethrow();
}

// The work beside a caller. Whichever comes to it first, the task on the pool or the caller's
// wait, takes it out of the waiting ones and runs it; the other finds it gone.
struct Beside::State {
  std::function<void()> work;
  std::atomic<bool> done{false};
  std::exception_ptr error;

  void run() {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    work = nullptr;
    done = true;
    done.notify_all();
  }
};

namespace {

// The work handed to the pool and not yet taken, by number. The pool's task holds only the
// number: when the caller took the work first, the task, which stays queued until a worker
// comes to it (or is dropped unrun when the process ends), owns nothing.
class WaitingWork {
 public:
  std::uint64_t add(std::shared_ptr<Beside::State> state) {
    const std::lock_guard hold(lock_);
    states_.emplace(++last_, std::move(state));
    return last_;
  }
  // The work of that number, or null when it was taken already.
  std::shared_ptr<Beside::State> take(std::uint64_t number) {
    const std::lock_guard hold(lock_);
    const auto found = states_.find(number);
    if (found == states_.end()) return nullptr;
    std::shared_ptr<Beside::State> state = std::move(found->second);
    states_.erase(found);
    return state;
  }

 private:
  std::mutex lock_;
  std::uint64_t last_ = 0;
  std::unordered_map<std::uint64_t, std::shared_ptr<Beside::State>> states_;
};

// Never destroyed, as the pool: a worker may come to a queued task while the process ends.
WaitingWork& waitingWork() {
  static WaitingWork* w = new WaitingWork;
  return *w;
}

}  // namespace

Beside::Beside(std::function<void()> work) : state_(std::make_shared<State>()) {
  state_->work = std::move(work);
  number_ = waitingWork().add(state_);
  pool().besides().enqueue([number = number_] {
    if (const std::shared_ptr<State> state = waitingWork().take(number)) state->run();
  });
}

Beside::~Beside() {
  try {
    wait();
  } catch (...) {
  }
}

bool Beside::help() {
  if (!state_) return false;
  const std::shared_ptr<State> taken = waitingWork().take(number_);
  if (taken) taken->run();
  return taken != nullptr;
}

void Beside::wait() {
  if (!state_) return;
  const std::shared_ptr<State> state = std::move(state_);
  if (waitingWork().take(number_)) state->run();
  state->done.wait(false);
  // Taken out, so that the pool's hold on the state, which may be the last, never ends the
  // exception's life on another thread while the caller handles it.
  const std::exception_ptr error = std::move(state->error);
  state->error = nullptr;
  if (error) std::rethrow_exception(error);
}

void readyPages(const void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // The parts are the system's large pages, so that no two threads clear the same one.
  constexpr std::uintptr_t kPart = std::uintptr_t{2} << 20, kPage = 4096;
  if (bytes < kLeastReadied || threadCount() <= 1) return;
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t from = (at + kPage - 1) / kPage * kPage, to = (at + bytes) / kPage * kPage;
  const std::uintptr_t base = from / kPart * kPart;
  parallelFor((to - base + kPart - 1) / kPart, [&](std::size_t k) {
    const std::uintptr_t a = std::max(from, base + k * kPart),
                         b = std::min(to, base + (k + 1) * kPart);
    // A system without it refuses: the pages then come as they are first written.
    if (a < b) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
  });
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace calvian::num
