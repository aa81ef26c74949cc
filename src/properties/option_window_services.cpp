#include "properties/option_window_services.h"

#include "dialogs/gui_handles.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "properties/mode_hooks.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using val::Value;

namespace {

// The handles record of the dimensioning window; empty while it does not exist.
GuiHandles acotHandles() {
  const hg::Handle w = toolWindows().acot_fig;
  return w != hg::kRoot && hg::ishandle(w) ? GuiHandles::of(w) : GuiHandles();
}

}  // namespace

void verSiHabilitoAcotaciones(bool puedeCalcular) {
  const GuiHandles h = acotHandles();
  if (h.empty()) return;
  hg::set(h["checkbox4"],
          {{"Enable", puedeCalcular ? "on" : "off"}, {"Value", puedeCalcular ? 1.0 : 0.0}});
}

}  // namespace calvian::properties
