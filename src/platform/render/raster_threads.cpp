#include "platform/render/raster_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/numeric/usable_cores.h"

namespace calvian::render {

namespace {

std::atomic<int> configured{0};

// Threads kept waiting between jobs: a frame shares out several jobs, and starting threads for
// each would cost more than the smaller ones take.
class Pool {
 public:
  ~Pool() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void run(int parts, int threads, const std::function<void(int, int)>& job) {
    const std::lock_guard<std::mutex> one(running_);
    while (static_cast<int>(workers_.size()) < threads - 1)
      workers_.emplace_back([this] { work(); });
    {
      const std::lock_guard<std::mutex> hold(lock_);
      job_ = &job;
      parts_ = parts;
      next_ = 0;
      slots_ = threads - 1;
    }
    wake_.notify_all();
    take(job, parts);
    // Workers that have not started by now are not waited for.
    std::unique_lock<std::mutex> hold(lock_);
    slots_ = 0;
    done_.wait(hold, [this] { return active_ == 0; });
    job_ = nullptr;
  }

 private:
  std::mutex running_;  // one job at a time
  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(int, int)>* job_ = nullptr;
  std::atomic<int> next_{0};
  int parts_ = 0;
  int slots_ = 0;   // workers that may still join the job
  int active_ = 0;  // workers inside the job
  bool stopping_ = false;

  void take(const std::function<void(int, int)>& job, int parts) {
    for (int p = next_++; p < parts; p = next_++) job(p, parts);
  }

  void work() {
    for (;;) {
      const std::function<void(int, int)>* job;
      int parts;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [&] { return stopping_ || slots_ > 0; });
        if (stopping_) return;
        --slots_;
        ++active_;
        job = job_;
        parts = parts_;
      }
      take(*job, parts);
      {
        const std::lock_guard<std::mutex> hold(lock_);
        --active_;
      }
      done_.notify_one();
    }
  }
};

Pool& pool() {
  static Pool p;
  return p;
}

thread_local bool insideJob = false;

}  // namespace

void setRasterThreads(int threads) {
  configured = std::max(0, threads);
}

int rasterThreads() {
  const int n = configured;
  if (n > 0) return n;
  return static_cast<int>(num::usableCores());
}

void runInParts(int parts, const std::function<void(int, int)>& job) {
  const int threads = std::min(parts, rasterThreads());
  if (threads <= 1 || insideJob) {
    for (int p = 0; p < parts; ++p) job(p, parts);
    return;
  }
  insideJob = true;
  pool().run(parts, threads, [&](int p, int n) {
    const bool outer = insideJob;
    insideJob = true;
    job(p, n);
    insideJob = outer;
  });
  insideJob = false;
}

}  // namespace calvian::render
