/*
 * Keeps the number of the last calculated method and sets the result controls from it, from the
 * pop-up and from the drop paths. Controls other than pushbutton24 and text6 are touched only if
 * they are registered themselves.
 */
#include "contours/contour_window_state.h"

#include "contours/path_animation.h"
#include "contours/spline_block.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "state/tool_windows_state.h"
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
  // Nothing calculated yet: the controls stay as they are, not switched off.
  if (s.calculatedMethod == 0) return;
  const auto enable = [&](const char* tag, bool on) {
    if (contourControlRegistered(tag)) setIf(h, tag, "Enable", Value(on ? "on" : "off"));
  };
  setIf(h, "pushbutton24", "Enable", Value("on"));
  enable("pushbutton2", true);
  enable("pushbutton20", true);
  if (s.calculatedMethod == 2) {
    enable("radiobutton4", true);
    // The caption text6 goes with its pop-up, so it is tested by the pop-up's tag.
    if (contourControlRegistered("radiobutton4")) setIf(h, "text6", "Enable", Value("on"));
    // The drops follow the set the pop-up shows now (a new job puts it back on the heights).
    const bool heights =
        h.has("radiobutton4") && hg::get(h["radiobutton4"], "Value").number(0) == 1;
    enable("pushbutton19", heights);
    applyReplayButton(h);
  }
  if (s.calculatedMethod == 3) enable("checkbox4", true);
}

// Depends on the paths and not on the calculated method, so a reset can call it alone.
void applyReplayButton(const dialogs::GuiHandles& h) {
  if (!contourControlRegistered("pushbutton25")) return;
  const bool heights = h.has("radiobutton4") && hg::get(h["radiobutton4"], "Value").number(0) == 1;
  setIf(h, "pushbutton25", "Enable", Value(heights && !livePathLines().empty() ? "on" : "off"));
}

void resetContourWindowRecords() {
  resultControlState() = ResultControlState{};
  forgetSplineRecords();
  // Called directly, because applyResultControls() returns early once the method is 0.
  applyReplayButton(toolWindowHandles(toolWindows().cniv_fig));
}

}  // namespace calvian::contours
