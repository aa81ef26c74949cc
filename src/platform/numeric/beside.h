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
  // Hands `work` to the pool at once. A pool thread takes it as soon as one comes free, or
  // `wait` runs it on the caller's thread when none has by then. The pool always lends a thread
  // to it, even when the loops run on one thread, so `work` may make what the caller waits for
  // meanwhile; but it must never wait for the caller's loops.
  explicit Beside(std::function<void()> work);
  Beside(Beside&&) noexcept = default;
  Beside& operator=(Beside&&) = delete;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // Waits for the work; what it threw is lost, as it is on every way out through an exception.
  ~Beside();

  // Waits for the work to end and rethrows what it threw. Once only.
  void wait();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::uint64_t number_ = 0;  // its number among the work waiting for a thread
};

}  // namespace calvian::num
