#include "contours/contour_window_state.h"

#include "mainwin/tool_window_controls.h"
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
    enable("pushbutton19", s.krigingSet == 1);
    enable("pushbutton25", s.krigingSet == 1);
  }
  if (s.calculatedMethod == 3) enable("checkbox4", true);
}

}  // namespace calvian::contours
