#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dialogs/gui_handles.h"
#include "profiles/profile_list.h"

// The enable states of the profile window, derived in one place from the situation: data points
// chosen or not, the state of the current row, whether a Dibujar has made the profile controls
// usable, and a request waiting for the helper.
namespace calvian::profiles {

struct WindowSituation {
  bool dataChosen = false;
  RowState row = RowState::None;
  // A Dibujar reached its end since the last Borrar or new job, or a row holds a drawn profile.
  bool profileControls = false;
  bool waiting = false;
  // The reference radio button is on.
  bool referenceOn = false;
};

// The controls the situation rules, each with its enable state.
std::vector<std::pair<std::string, bool>> enableStates(const WindowSituation& s);

// The window's own flags (the latch of the profile controls and the waiting request).
struct WindowFlags {
  bool profileControls = false;
  bool waiting = false;
};
WindowFlags& windowFlags();

// The situation as it stands, and its states applied to the window (with the copy button's
// picture); nothing while the window does not exist.
WindowSituation currentSituation(const dialogs::GuiHandles& handles);
void applyEnableStates();

}  // namespace calvian::profiles
