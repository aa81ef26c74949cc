/*
 * Brings a calculation window up from its LauncherRow in a fixed order. launch shows the hint,
 * ends the armed mode if the row asks for it, then lets refreshWindowData match the data controls
 * to drawingState().puntosDatoMDT before the window becomes visible, so the user doesn't see
 * controls left from an earlier choice.
 */
#include "contours/launchers.h"

#include <algorithm>
#include <optional>

#include "contours/dibujarcnivel.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/armed_mode.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/texts.h"
#include "terrain/mdt_data.h"

namespace calvian::contours {

using val::Value;

void refreshWindowData(hg::Handle window, const std::string& dataButton,
                       const std::string& noDataControl) {
  const dialogs::GuiHandles h = toolWindowHandles(window);
  DrawingState& d = drawingState();
  if (const std::optional<bool> allSelected = terrain::rereadChosenDataPoints()) {
    setIf(h, dataButton.c_str(), "String", Value(texto("Redefinir")));
    const bool all = *allSelected;
    const Value off("off");
    // A partly highlighted set loses its highlighting, so the lamp has two states to show: all on
    // (Value 0) or all off (Value 1).
    if (!all)
      for (hg::Handle p : d.puntosDatoMDT.owners()) hg::set(p, "Selected", off);
    const Value& images = mainWindowState().IMAGENES;
    const Value* picture =
        images.isStruct() ? images.findField(all ? "apagada" : "encendida") : nullptr;
    setIf(h, "togglebutton1", "Value", Value(all ? 0.0 : 1.0));
    if (picture) setIf(h, "togglebutton1", "CData", *picture);
  } else {
    // A model point gone ends the choice, for every window alike.
    d.clearData();
  }
  // Tests the list itself, whatever the reread returned, so a choice just cleared and a list that
  // was already empty end in the same state.
  if (d.puntosDatoMDT.empty()) {
    setIf(h, dataButton.c_str(), "String", Value(texto("Definir")));
    setIf(h, "togglebutton1", "Visible", Value("off"));
    if (!noDataControl.empty()) setIf(h, noDataControl.c_str(), "Enable", Value("off"));
  }
}

void launch(const LauncherRow& row) {
  informacion(texto(row.hintKey));
  if (row.clearOperation) endArmedMode();
  const hg::Handle window = programState().*row.window;
  // The hint and the end of the armed mode stand even when the window no longer exists.
  if (!hg::ishandle(window)) return;
  refreshWindowData(window, row.dataButton, row.noDataControl);
  if (row.beforeShow) row.beforeShow(window);
  hg::set(window, "Visible", Value("on"));
  if (row.afterShow) row.afterShow(window);
}

}  // namespace calvian::contours
