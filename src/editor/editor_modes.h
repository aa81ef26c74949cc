#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"
#include "state/program_lived.h"

// The interaction modes of the drawing editor. A mode registers the names it answers to, what a
// press does in it, what arming it resets and how it ends (which previews, boxes and markers it
// removes). The press handler k72down runs the mode named by OpEnDibujo; the motion and release
// handlers look up their own cases by the same names.
//   registerMode({{"zoomplus"}, pressZoomPlus, {}, {}});
namespace calvian::editor {

// One press as the modes see it: the press kind ("normal", "extend", "alt", "open"), the pressed
// object (the drawing axes for empty drawing area) and the press point of the drawing axes.
struct Press {
  std::string kind;
  hg::Handle object = 0;
  PointRows point;
  // The object the window found under the pointer. It is `object` too, unless the mode gives
  // that object no role: then `object` is the drawing axes and the press is a point where it
  // lands.
  hg::Handle hit = 0;
  bool isRight() const { return kind == "alt"; }
};

struct Mode {
  std::vector<std::string> names;
  std::function<void(const Press&)> press;
  // Empties the variables the mode keeps as its state; run by the arming actions.
  std::function<void()> arm;
  // Removes the mode's leftovers when it ends.
  std::function<void()> end;
  // What a plain press may land on in this mode: an object of the drawing, or the drawing axes
  // for the bare ground. A press on anything else (a contour line, a cut area, a text under the
  // pointer) reaches the mode as a press on the ground where it lands. Empty: every press
  // reaches the mode as it is.
  std::function<bool(hg::Handle)> takes = {};
  // With `takes`: the status text (a TEXTOS key) that refuses a plain press on anything the mode
  // does not take, ground included; the press then goes no further.
  const char* refusal = nullptr;
  // What the mode shows of its work under way besides the rubber shape and the line being drawn
  // (the marks of its picks, a reservoir on one side of an axis). Empty: nothing besides.
  std::function<hg::Handles()> shows = {};
};

// Adds a mode; a name that is registered already is taken over by the newer mode.
void registerMode(Mode mode);
// The mode of an exact (case-sensitive) name, or nullptr.
const Mode* findMode(std::string_view name);
// The pressed objects a registered mode works on, and what it says to a press on anything else
// (see Mode); a name not registered is left alone.
void setPressRole(std::string_view name, std::function<bool(hg::Handle)> takes,
                  const char* refusal);
// What a registered mode shows of its work under way (see Mode::shows).
void setShownWork(std::string_view name, std::function<hg::Handles()> shows);
// Everything the plan shows of the work under way and the job does not hold yet: the rubber
// shapes of the preview slots (objPersistente, objPersistente3, and the rubber shape of a drawing
// mode set aside beneath the view modes), the line being drawn and what the armed mode (or the
// drawing mode beneath the view modes) shows besides. A preview a mode keeps in a state of its
// own is named by its `shows`. The end step of every mode keeps each of them in the job with its
// undo entry (a line under way) or takes it off the screen; none stays shown unsaved.
hg::Handles shownUnderWay();
// Every mode registered so far is forgotten (tests).
void clearModes();

// The zoom and pan modes, which lie over the drawing mode in progress.
bool isViewMode(std::string_view mode);

// The view modes armed over a drawing mode go: their rubber band is deleted and the drawing mode
// beneath them is armed again with its picks. The name of that mode, or nullopt when no view
// mode lay over a drawing mode.
std::optional<std::string> dropViewModes();

// Each mode keeps its private picks in one state object of its own type, reached here:
//   struct SplinePicks {...};  modeState<SplinePicks>().xx.push_back(x);
// The mode's end step forgets them; a new program starts without them.
template <class State>
State& modeState() {
  return programLived<State>();
}

}  // namespace calvian::editor
