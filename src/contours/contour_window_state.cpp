#include "contours/contour_window_state.h"

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "terrain/method_switch.h"

namespace calvian::contours {

using terrain::contourControlRegistered;

using val::Value;

ResultControlState& resultControlState() {
  static ResultControlState state;
  return state;
}

void applyResultControls(const dialogs::GuiHandles& h) {
  const ResultControlState& s = resultControlState();
  if (s.calculatedMethod == 0) return;
  const auto enable = [&](const char* tag, bool on) {
    if (contourControlRegistered(tag)) setIf(h, tag, "Enable", Value(on ? "on" : "off"));
  };
  setIf(h, "pushbutton24", "Enable", Value("on"));
  enable("pushbutton2", true);
  enable("pushbutton20", true);
  if (s.calculatedMethod == 2) {
    enable("radiobutton4", true);
    if (contourControlRegistered("radiobutton4")) setIf(h, "text6", "Enable", Value("on"));
    // The drops follow the set the pop-up shows now (a new job puts it back on the heights).
    const bool heights =
        h.has("radiobutton4") && hg::get(h["radiobutton4"], "Value").number(0) == 1;
    enable("pushbutton19", heights);
    enable("pushbutton25", heights);
  }
  if (s.calculatedMethod == 3) enable("checkbox4", true);
}

}  // namespace calvian::contours
