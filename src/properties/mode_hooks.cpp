/*
 * Switches the main window's mouse handlers and pointer, and ends a drawing mode. endDrawingMode
 * hands over to the routine that was set, or to endDrawingModeHere while there is none. The latter
 * disarms the mode, then puts back the resting handlers, the default pointer and the status line.
 */
#include "properties/mode_hooks.h"

#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {
namespace {

// Made at first use, so it is ready whichever caller comes first.
std::function<void()>& endRoutine() {
  static std::function<void()> routine;
  return routine;
}

}  // namespace

void setMainWindowHandlers(const MainWindowHandlers& handlers, const std::string& pointer) {
  const hg::Handle fig = mainWindowState().fig;
  if (fig == hg::kRoot || !hg::ishandle(fig)) return;
  if (handlers.buttonDown) hg::set(fig, "WindowButtonDownFcn", val::Value(handlers.buttonDown));
  if (handlers.motion) hg::set(fig, "WindowButtonMotionFcn", val::Value(handlers.motion));
  if (handlers.buttonUp) hg::set(fig, "WindowButtonUpFcn", val::Value(handlers.buttonUp));
  if (!pointer.empty()) hg::set(fig, "Pointer", val::Value(pointer));
}

std::string defaultPointer() {
  const val::Value& prefs = shellState().valoresPorDefecto;
  const val::Value* p = prefs.isStruct() ? prefs.findField("pointer") : nullptr;
  // A pointer preference that is not text, or is empty, counts as missing.
  return p && p->isChar() && !p->isEmpty() ? p->str() : "arrow";
}

void setEndDrawingMode(std::function<void()> routine) {
  endRoutine() = std::move(routine);
}

void endDrawingMode() {
  if (endRoutine())
    endRoutine()();
  else
    endDrawingModeHere();
}

void endDrawingModeHere() {
  endArmedMode();
  // The release handler is an empty text, not null: null would leave the old handler in place.
  setMainWindowHandlers({"k72down", "coords", ""}, defaultPointer());
  informacion(texto("LEYENDAtareaCulminada"));
}

void hideExplorerTooltip() {
  for (hg::Handle h : editorState().xplorador)
    if (hg::ishandle(h)) hg::set(h, "Visible", val::Value("off"));
}

}  // namespace calvian::properties
