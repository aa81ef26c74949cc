#pragma once

#include <functional>
#include <string>

// The armed mode of the drawing editor (OpEnDibujo) is ended here and nowhere else. Every route
// that drops or replaces it (another tool, save, import, paste, a zoom to extent, a calculation,
// a window's close box, New, Open, Exit) calls endArmedMode, so the mode's end step always runs:
//   endArmedMode();               // a typed text is kept, a line under way is finished
//   armMode("seleccionPorRectangulo");
namespace calvian {

// How the armed mode ends. Interrupted: a route outside the mode drops or replaces it, so the
// mode's end step runs first: a typed text becomes a text, a line under way is finished with its
// undo entry, previews go. Finished: the mode's own press has done its work and its end, and only
// the mode's name goes.
enum class ModeEnd { Interrupted, Finished };

void endArmedMode(ModeEnd how = ModeEnd::Interrupted);

// Ends the armed mode, then arms this one afresh: what it kept from an earlier use (a first
// corner, picks, a rubber band) is dropped by its arming step.
void armMode(const std::string& mode);

// The drawing editor's steps for its modes: the end step of the armed mode and the arming step
// of a named mode. Installed by the editor; without them the modes end and arm bare.
struct ArmedModeSteps {
  std::function<void()> end;
  std::function<void(const std::string&)> arm;
};
void setArmedModeSteps(ArmedModeSteps steps);

}  // namespace calvian
