#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Work run beside the caller's own, on the threads of the parallel loops' pool (see
// parallel_for.h) rather than on a thread started for it: the process keeps one thread per core
// however many such pieces of work it runs.
namespace calvian::num {

class Beside {
 public:
  // Hands `work` to the pool at once. A thread of the pool takes it as soon as one comes free;
  // `wait` or `help` runs it on the caller's thread when none has by then. No thread is kept for
  // it: while the caller's loops fill the cores, it waits for the caller. So a caller waiting for
  // what `work` makes waits through `wait` or `help`, never on a flag of its own alone; and `work`
  // may wait only for what the caller makes before it waits for the work.
  explicit Beside(std::function<void()> work);
  Beside(Beside&&) noexcept = default;
  Beside& operator=(Beside&&) = delete;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // Waits for the work; what it threw is lost, as it is on every way out through an exception.
  ~Beside();

  // Waits for the work to end and rethrows what it threw. Once only.
  void wait();

  // Runs the work on the calling thread, to its end, if no thread of the pool has taken it yet;
  // true when it did (what it threw waits for `wait`). A caller waiting for part of what the work
  // makes calls it before each wait: the work is then either done or running on a thread of its
  // own, which the system schedules as any other.
  bool help();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::uint64_t number_ = 0;  // its number among the work waiting for a thread
};

}  // namespace calvian::num
