#include "editor/profile_placement.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/profile_list.h"
#include "profiles/window_states.h"

namespace calvian::profiles {

void registerProfileFunctions() {
  menuperfiles();
  editor::setProfileRowsChanged([] {
    tagRows();
    applyEnableStates();
  });
}

}  // namespace calvian::profiles
