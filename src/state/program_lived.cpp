/*
 * Collects reset callbacks and replays them, keeping the list for later starts.
 */
#include "state/program_lived.h"

#include <vector>

namespace calvian {
namespace {

std::vector<std::function<void()>>& resets() {
  // Built at first use, so static initialisers can register too.
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void registerProgramReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}

void forgetProgramLived() {
  for (const auto& reset : resets()) reset();
}

}  // namespace calvian
