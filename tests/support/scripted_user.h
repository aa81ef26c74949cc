#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/callback_runner.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/events.h"

namespace calvian::hg {

// What a user cannot do now: press a disabled or hidden control, choose a disabled menu row,
// click in a hidden axes, act in a hidden or deleted window. Like WaitNotScripted it is never
// swallowed by the callback dispatcher, and fails the test that asked for it.
struct UserCannotAct : WaitNotScripted {
  using WaitNotScripted::WaitNotScripted;
};

// Why a user cannot reach this control, menu item, tool, axes or window now (deleted, in a hidden
// window, hidden itself or inside a hidden parent, disabled, inside a disabled menu); empty when
// it can.
std::string whyUnreachable(Handle h);

// A user for tests: a queue of actions run one by one whenever the program waits (uiwait,
// waitfor, ginput), until the wait is over. A wait that finds nothing left to do throws
// WaitNotScripted instead of hanging, and that failure is not swallowed by callbacks.
// Controls, axes and windows are found by Tag (windows also by Name) among all objects, hidden
// ones included, newest window first. pause and drawnow return at once, after running the actions
// queued for pauses (duringPause), so a test can deliver input in the middle of a pause, and then
// the next action queued with whileWorking, if any. run() plays the queue at once, outside any
// wait.
//
// The user acts only as a person at the screen can: an action on a control, menu item, tool or
// axes that is deleted, disabled, hidden (itself or a parent) or in a hidden window throws
// UserCannotAct, naming the object, its window and what blocks it, drops what was still queued,
// and is kept in refusals().
//
//   hg::ScriptedUser user;
//   user.type("edit1", "12.5").press("pushbutton1");
//   showDialog();  // its uiwait runs the two actions
class ScriptedUser : public EventLoop {
 public:
  ScriptedUser();  // installs itself as the current world's event loop
  ~ScriptedUser() override;

  // The actions queued after this call look for their controls, tools and axes in this window
  // only (0: in every window, newest first, shown ones before hidden ones).
  ScriptedUser& in(Handle window);

  ScriptedUser& press(std::string tag);                   // a push/toggle/radio/check
  ScriptedUser& type(std::string tag, std::string text);  // into an edit box
  // A click into an edit box, the text typed key by key (replacing the selected old text), then
  // Tab to the next control: the box reports its text as leaving it does, without Return, and
  // only when the text changed.
  ScriptedUser& typeAndLeave(std::string tag, std::string text);
  ScriptedUser& pick(std::string tag, double entry, bool doubleClick = false);
  ScriptedUser& pick(std::string tag, std::vector<double> entries, bool doubleClick = false);
  ScriptedUser& slide(std::string tag, double value);
  ScriptedUser& menu(std::string tag);  // a menu item or tool
  // By the text a user reads instead of a tag: a control whose string is this text, a menu row
  // whose label is this text (its "&" mnemonic marks left out).
  ScriptedUser& pressLabelled(std::string text);
  ScriptedUser& menuLabelled(std::string label);
  ScriptedUser& close(std::string figureTagOrName);  // the window's close box
  ScriptedUser& closeCurrent();                      // the current window's close box
  // The window dragged by its frame to this place and size (screen pixels).
  ScriptedUser& placeWindow(std::string figureTagOrName, PixelRect screenPixels);
  // The pointer moved to these pixels of the window (over a button, a bar or the plan).
  ScriptedUser& moveToPixel(std::string figureTagOrName, double px, double py);
  // A press and release at data coordinates of the axes with this tag.
  ScriptedUser& click(std::string axesTag, double x, double y,
                      MouseButton button = MouseButton::Left, Modifiers mods = {},
                      bool doubleClick = false);
  // A press, a pointer motion, a release at data coordinates of the axes with this tag.
  ScriptedUser& pressAt(std::string axesTag, double x, double y,
                        MouseButton button = MouseButton::Left, Modifiers mods = {});
  ScriptedUser& moveTo(std::string axesTag, double x, double y);
  ScriptedUser& releaseAt(std::string axesTag, double x, double y);
  // A press at (x0, y0), `steps` motions on the straight way to (x1, y1), the release there.
  ScriptedUser& drag(std::string axesTag, double x0, double y0, double x1, double y1, int steps = 4,
                     MouseButton button = MouseButton::Left);
  // A press on a control that it does not take itself (right, on an edit box).
  ScriptedUser& pressControl(std::string tag, MouseButton button = MouseButton::Right);
  // A key in the current window.
  ScriptedUser& key(std::string character, std::string keyName, Modifiers mods = {});
  // Anything else.
  ScriptedUser& then(std::string description, std::function<void()> action);
  // An action run by the next pause instead of a wait: what the user does while the
  // program works with events running (closes a wait bar, exits).
  ScriptedUser& whileWorking(std::string description, std::function<void()> action);

  // The actions queued after this call, until duringWaits(), run inside the program's next pause
  // (all those queued when it starts).
  ScriptedUser& duringPause();
  ScriptedUser& duringWaits();
  // Runs every queued action now, in order.
  void run();

  std::size_t pending() const { return actions_.size(); }
  // The descriptions of the actions run so far.
  const std::vector<std::string>& done() const { return done_; }
  int pauses() const { return pauses_; }
  // The refusals met so far, each as its message.
  const std::vector<std::string>& refusals() const { return refusals_; }

  // Runs one tick of every running timer, `times` rounds (a test steps a timed motion so).
  void tick(int times = 1);
  void processEvents() override {}
  void waitUntil(const std::function<bool()>& finished, std::string_view what) override;
  void pause(double) override;
  void drawnow() override {}

 private:
  struct Action {
    std::string description;
    std::function<void()> run;
  };
  void runWhileWorking();
  void perform(Action& action);

  std::deque<Action> actions_;
  std::deque<Action> whileWorking_;
  std::deque<Action> pauseActions_;
  bool queueForPause_ = false;
  std::vector<std::string> done_;
  std::vector<std::string> refusals_;
  Handle scope_ = kRoot;
  int pauses_ = 0;
  EventLoop* previous_ = nullptr;
};

}  // namespace calvian::hg
