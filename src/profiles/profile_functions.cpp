#include "contours/launchers.h"
#include "editor/profile_placement.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/profile_list.h"
#include "profiles/window_states.h"
#include "state/k72.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::profiles {

void registerProfileFunctions() {
  menuperfiles();
  editor::setProfileRowsChanged([] {
    tagRows();
    applyEnableStates();
  });
  // The window shown with its data brought up to date and its rows back over their frames.
  registerAction("menuPerfiles", [] {
    informacion(texto("LEYENDAPERFILES"));
    const hg::Handle window = toolWindows().perf_fig;
    if (!hg::ishandle(window)) return;
    contours::refreshWindowData(window, "pushbutton1");
    recuperarP_handle();
    hg::set(window, "Visible", val::Value("on"));
  });
}

}  // namespace calvian::profiles
