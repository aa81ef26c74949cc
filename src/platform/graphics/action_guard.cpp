#include "platform/graphics/action_guard.h"

#include <utility>

namespace calvian::hg {

namespace {

ActionGuard& guard() {
  static ActionGuard g;
  return g;
}

}  // namespace

ActionGuard setActionGuard(ActionGuard g) {
  ActionGuard previous = std::move(guard());
  guard() = std::move(g);
  return previous;
}

void runGuarded(const std::function<void()>& action) {
  if (guard()) {
    // A copy: the action may install another guard while it runs.
    const ActionGuard g = guard();
    g(action);
  } else {
    action();
  }
}

}  // namespace calvian::hg
