#pragma once

#include <functional>

// What a part of the program keeps between actions beside its state group (a mode's picks, a
// drag under way, rows named by handle, the editor's records) lives as long as the program:
// every start forgets it, so that a program started again in the same process meets nothing of
// the one before (whose handles name other objects of the new one). Such state is reached as
//   struct Picks {...};  programLived<Picks>().xx.push_back(x);
// and is made afresh by forgetProgramLived(), which the start runs before anything else.
namespace calvian {

// Runs at every start, in the order registered.
void registerProgramReset(std::function<void()> reset);
// Puts every program-lived record back as it was made (the start's first step).
void forgetProgramLived();

// The one record of this type, made afresh at every start.
template <class State>
State& programLived() {
  static State* const state = [] {
    auto* made = new State();
    registerProgramReset([made] { *made = State(); });
    return made;
  }();
  return *state;
}

}  // namespace calvian
