#include "contours/kriging_sets.h"

#include <numbers>

#include "contours/contour_window_state.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "state/contour_state.h"
#include "terrain/mdt_data.h"
#include "terrain/method_switch.h"

namespace calvian::contours {

using val::Value;

namespace {

// Objects the user deleted from the drawing stay deleted whichever set is shown. A hidden set
// belongs to no layer, so that nothing that shows a layer (the window's Cerrar, the layer lamps)
// brings it back.
void show(const hg::Handles& set, bool shown, const Value& layer) {
  const Value noLayer(std::numbers::pi);
  for (hg::Handle h : set) {
    if (!terrain::dataObjectAlive(h)) continue;
    hg::set(h, {{"Visible", Value(shown ? "on" : "off")}, {"UserData", shown ? layer : noLayer}});
  }
}

}  // namespace

void showKrigingSet(const dialogs::GuiHandles& h) {
  const double choice = hg::get(h["radiobutton4"], "Value").number(0);
  if (choice != 1 && choice != 2 && choice != 3) return;
  const Value layer(roleLayer("layerCNivel"));
  const ContourResults& r = contourState().results;
  show(r.krigeado.H, choice == 1, layer);
  show(r.krigeado.clabel, choice == 1, layer);
  show(r.Hsigma, choice == 2, layer);
  show(r.clabelError, choice == 2, layer);
  show(r.Hflechas, choice == 3, layer);
  for (const char* tag : {"pushbutton19", "pushbutton26"})
    if (terrain::contourControlRegistered(tag))
      setIf(h, tag, "Enable", Value(choice == 1 ? "on" : "off"));
  applyReplayButton(h);
}

}  // namespace calvian::contours
