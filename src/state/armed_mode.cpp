#include "state/armed_mode.h"

#include <utility>

#include "state/shell_state.h"

namespace calvian {
namespace {

ArmedModeSteps& modeSteps() {
  static ArmedModeSteps steps;
  return steps;
}

}  // namespace

void setArmedModeSteps(ArmedModeSteps steps) {
  modeSteps() = std::move(steps);
}

void endArmedMode(ModeEnd how) {
  // An end step that reaches a route ending the mode (a tool behind a polygon) does not run again.
  static bool ending = false;
  if (how == ModeEnd::Interrupted && !ending && modeSteps().end) {
    ending = true;
    try {
      modeSteps().end();
    } catch (...) {
      ending = false;
      shellState().OpEnDibujo.clear();
      throw;
    }
    ending = false;
  }
  shellState().OpEnDibujo.clear();
}

void armMode(const std::string& mode) {
  endArmedMode();
  shellState().OpEnDibujo = mode;
  if (modeSteps().arm) modeSteps().arm(mode);
}

}  // namespace calvian
