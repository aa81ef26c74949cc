#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// Waiting while events run, through the installed EventLoop. Waits nest: an inner wait always
// returns before the wait that was active when it started.
namespace calvian::hg {

// Waits until uiresume(figure) or until the figure is deleted.
void uiwait(Handle figure);
// Ends the waits on a figure (a figure nobody waits on is left as it is).
void uiresume(Handle figure);
// Waits until the object is deleted.
void waitfor(Handle h);
// Waits until the property changes, or equals the value, or the object is deleted.
void waitfor(Handle h, std::string_view property);
void waitfor(Handle h, std::string_view property, const val::Value& value);
// Lets time pass with events running; drawnow brings the screen up to date.
void pause(double seconds);
void drawnow();

// ginput for one point in a figure: waits for a press or a key in it. The point is in the data
// units of the figure's current axes; button is 1, 2 or 3 for a press or the character code of
// a key. Enter gives nullopt. No figure callback runs for that press or key.
struct PickedPoint {
  double x = 0, y = 0;
  int button = 0;
};
std::optional<PickedPoint> ginput(Handle figure);

// While one lives the program is busy with what a pick asked for (a calculation, an
// animation): presses, releases and keys are held as during a pause, and the next ginput takes
// them in their order before waiting for new ones.
class InputHold {
 public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;
};

// Whether any uiwait/waitfor is active.
bool isWaiting();

}  // namespace calvian::hg
