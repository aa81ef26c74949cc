/*
 * Hides the tool windows and, if the dimension window was showing, first ends its mode. That order
 * matters, since the mode is ended only while the window still reads as visible. Each step runs
 * inside guarded, so a failure in one leaves the others to run.
 */
#include "mainwin/cerrarfigs.h"

#include "mainwin/informacion.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

// Swallows whatever derives from std::exception; the rest of the step that threw is skipped.
template <typename F>
void guarded(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// The root handle stands for "no window" here, so it is ruled out before the property is read.
bool shown(hg::Handle window) {
  return window != hg::kRoot && hg::ishandle(window) && hg::get(window, "Visible").isText("on");
}

}  // namespace

void cerrarfigs() {
  guarded([&] {
    if (!shown(toolWindows().acot_fig)) return;
    endArmedMode();
    // The press handler stays, so the tools armed afterwards without one of their own still
    // receive presses.
    hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", "coords"},
                                    {"WindowButtonUpFcn", ""},
                                    {"WindowButtonDownFcn", "k72down"},
                                    {"Pointer", shellState().valoresPorDefecto.field("pointer")}});
    for (hg::Handle h : editorState().xplorador)
      if (hg::ishandle(h)) hg::set(h, "Visible", val::Value("off"));
    informacion(texto("LEYENDAtareaCulminada"));
  });
  const ToolWindowsState& t = toolWindows();
  for (hg::Handle window :
       {t.acot_fig, t.cniv_fig, t.perf_fig, t.vol_fig, t.mdt_fig, t.redond_fig, t.figuraMDT})
    guarded([&] {
      if (window != hg::kRoot && hg::ishandle(window))
        hg::set(window, "Visible", val::Value("off"));
    });
}

// The name must match the text that the windows' close requests hold.
void registerCerrarfigs() {
  hg::registerFunction(
      "cerrarfigs", [](const std::vector<val::Value>&, const hg::CallContext&) { cerrarfigs(); });
}

}  // namespace calvian
