/*
 * Decides which controls of the profile window can be used and applies the result.
 * applyEnableStates gathers the facts through currentSituation, hands them to enableStates, which
 * touches no window, and sets the Enable values it returns. The facts come from shared drawing and
 * editor state, from windowFlags and from the window's own radio button. A change in one of them
 * shows in the window after the next applyEnableStates.
 */
#include "profiles/window_states.h"

#include <algorithm>

#include "contours/dibujarcnivel.h"
#include "mainwin/cargo_imagenes.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/tool_windows_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

const char* const kDataControls[] = {"popupmenu1", "text2",  "popupmenu3",  "text12",
                                     "text14",     "text13", "radiobutton4"};
const char* const kProfileControls[] = {
    "text5",        "pushbutton6",  "pushbutton7",  "radiobutton1", "radiobutton2", "text3",
    "pushbutton8",  "pushbutton9",  "text4",        "pushbutton10", "pushbutton11", "text7",
    "listbox1",     "text9",        "pushbutton14", "pushbutton15", "pushbutton12", "pushbutton16",
    "pushbutton18", "radiobutton5", "pushbutton17"};
// What starts a request or changes the rows it draws into waits while a request waits.
const char* const kHeldWhileWaiting[] = {"pushbutton3", "pushbutton18", "pushbutton9",
                                         "pushbutton4", "pushbutton2"};

bool held(const std::string& tag) {
  return std::find(std::begin(kHeldWhileWaiting), std::end(kHeldWhileWaiting), tag) !=
         std::end(kHeldWhileWaiting);
}

}  // namespace

WindowFlags& windowFlags() {
  static WindowFlags flags;
  return flags;
}

std::vector<std::pair<std::string, bool>> enableStates(const WindowSituation& s) {
  std::vector<std::pair<std::string, bool>> states;
  // pushbutton3, text15 and edit1 need a traced or drawn row, while pushbutton5 accepts any state
  // but None.
  const bool complete = s.row == RowState::Traced || s.row == RowState::Drawn;
  states.emplace_back("pushbutton1", true);
  states.emplace_back("pushbutton4", true);
  for (const char* tag : kDataControls) states.emplace_back(tag, s.dataChosen);
  states.emplace_back("pushbutton2", s.dataChosen);
  states.emplace_back("pushbutton5", s.row != RowState::None);
  states.emplace_back("popupmenu2", s.dataChosen && s.referenceOn);
  states.emplace_back("pushbutton3", complete);
  states.emplace_back("text15", complete);
  states.emplace_back("edit1", complete);
  for (const char* tag : kProfileControls) states.emplace_back(tag, s.profileControls);
  // Runs last to override the rules above, and can only switch off: with data chosen and a request
  // waiting, pushbutton2 goes from on to off while pushbutton1 stays on.
  if (s.waiting)
    for (auto& [tag, on] : states)
      if (held(tag)) on = false;
  return states;
}

WindowSituation currentSituation(const dialogs::GuiHandles& h) {
  WindowSituation s;
  const DataOwners data = drawingState().puntosDatoMDT.owners();
  // all_of is true for an empty list, so without the first test no data at all would count as
  // chosen. One dead object makes the whole choice count as missing.
  s.dataChosen = !data.empty() && std::all_of(data.begin(), data.end(), contours::dataObjectAlive);
  s.row = currentState();
  // A drawn profile can be edited however it came (Dibujar, or a reopened job's rows).
  const auto& rows = editorState().p_handle;
  s.profileControls = windowFlags().profileControls ||
                      std::any_of(rows.begin(), rows.end(),
                                  [](const auto& r) { return stateOf(r) == RowState::Drawn; });
  s.waiting = windowFlags().waiting;
  // A window without radiobutton4 counts as having the reference off.
  s.referenceOn = h.has("radiobutton4") && hg::get(h["radiobutton4"], "Value").number(0) == 1;
  return s;
}

void applyEnableStates() {
  const dialogs::GuiHandles h = toolWindowHandles(toolWindows().perf_fig);
  if (h.empty()) return;
  const WindowSituation s = currentSituation(h);
  for (const auto& [tag, on] : enableStates(s))
    setIf(h, tag.c_str(), "Enable", Value(on ? "on" : "off"));
  // If the pictures cannot be loaded, the exception ends here and the button keeps its former
  // picture; the enable states are already set by then.
  try {
    const auto images = cargo_imagenes();
    const Value* icon =
        images.IMAGENES.findField(s.profileControls ? "copyclipboard" : "copyclipboardOFF");
    if (icon) setIf(h, "pushbutton17", "CData", *icon);
  } catch (const std::exception&) {
  }
}

}  // namespace calvian::profiles
