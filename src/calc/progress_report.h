#pragma once

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/numeric/progress.h"

namespace calvian::calc {

// Progress of a helper on its error stream, for the calling program to show. Nothing is written
// during the first second, so quick calculations stay silent; after that each stage reports its
// percentage at most a few times a second, as lines "<helper>: <stage> <n>%". Safe to call from
// several threads.
class ProgressReport {
 public:
  explicit ProgressReport(std::string helper, std::ostream& out);

  // A callback that reports the fraction done of the named stage.
  num::Progress stage(std::string what);
  // Reports the fraction done of the named stage.
  void report(std::string_view what, double fraction);

 private:
  using Clock = std::chrono::steady_clock;

  std::string helper_;
  std::ostream& out_;
  std::mutex mutex_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
  std::string lastStage_;
  int lastPercent_ = -1;
};

}  // namespace calvian::calc
