#include "calc/progress_report.h"

#include <algorithm>
#include <cmath>

namespace calvian::calc {

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressReport::ProgressReport(std::string helper, std::ostream& out)
    : helper_(std::move(helper)), out_(out) {}

num::Progress ProgressReport::stage(std::string what) {
  return [this, what = std::move(what)](double fraction) { report(what, fraction); };
}

void ProgressReport::report(std::string_view what, double fraction) {
  const int percent = static_cast<int>(std::floor(100 * std::clamp(fraction, 0.0, 1.0)));
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuiet) return;
  const bool newStage = what != lastStage_;
  if (!newStage && (percent == lastPercent_ || (now - last_ < kInterval && percent < 100))) return;
  out_ << helper_ << ": " << what << ' ' << percent << "%\n" << std::flush;
  last_ = now;
  lastStage_ = what;
  lastPercent_ = percent;
}

}  // namespace calvian::calc
