#include "state/armed_mode.h"

#include <utility>

#include "state/editor_state.h"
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

namespace {

// The mode's name goes, and with it what a tool had asked of it and the view modes over it.
void dropArmedMode() {
  shellState().OpEnDibujo.clear();
  EditorState& e = editorState();
  e.pedidoDelModo.clear();
  e.suspendido.reset();
  e.vistaDebajo.clear();
}

}  // namespace

void endArmedMode(ModeEnd how) {
  // An end step that reaches a route ending the mode (a tool behind a polygon) does not run again.
  static bool ending = false;
  if (how == ModeEnd::Interrupted && !ending && modeSteps().end) {
    ending = true;
    try {
      modeSteps().end();
    } catch (...) {
      ending = false;
      dropArmedMode();
      throw;
    }
    ending = false;
  }
  dropArmedMode();
}

void armMode(const std::string& mode) {
  endArmedMode();
  shellState().OpEnDibujo = mode;
  if (modeSteps().arm) modeSteps().arm(mode);
}

}  // namespace calvian
