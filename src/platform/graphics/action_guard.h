#pragma once

#include <functional>

// Every callback runs through one guard, which the program installs to put the job back as it was
// when an action runs out of memory, and to tell the user. Without a guard a callback just runs.
namespace calvian::hg {

using ActionGuard = std::function<void(const std::function<void()>& action)>;
// Installs a guard and returns the previous one; an empty guard removes it.
ActionGuard setActionGuard(ActionGuard guard);
// Runs `action` through the guard (a guard runs inside a guarded action as an action of its own).
void runGuarded(const std::function<void()>& action);

}  // namespace calvian::hg
