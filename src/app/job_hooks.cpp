/*
 * Keeps lists of callbacks for discarding, starting and reopening a job, and runs a list in the
 * order of registration. An exception from a step ends that run, so the steps after it are not
 * called.
 */
#include "app/job_hooks.h"

#include <vector>

namespace calvian {
namespace {

struct Steps {
  std::vector<std::function<void()>> discard;
  std::vector<std::function<void()>> newJob;
  std::vector<std::function<void(const val::Value&)>> reopen;
};

Steps& steps() {
  static Steps s;
  return s;
}

}  // namespace

void registerJobDiscardStep(std::function<void()> step) {
  steps().discard.push_back(std::move(step));
}
void registerNewJobStep(std::function<void()> step) {
  steps().newJob.push_back(std::move(step));
}
void registerReopenStep(std::function<void(const val::Value&)> step) {
  steps().reopen.push_back(std::move(step));
}

// A step must not register into the list being run: push_back could move the vector under the
// loop.
void runJobDiscardSteps() {
  for (const auto& step : steps().discard) step();
}
void runNewJobSteps() {
  for (const auto& step : steps().newJob) step();
}
void runReopenSteps(const val::Value& jobState) {
  for (const auto& step : steps().reopen) step(jobState);
}

void clearJobSteps() {
  steps() = Steps{};
}

}  // namespace calvian
