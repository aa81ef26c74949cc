/*
 * Plays a user in tests: calls queue described actions, and nothing happens until the program
 * waits, pauses or works, or the test calls run. The object installs itself as the event loop, so
 * the program's waits draw on the queue for waits and its pauses on the queue for pauses, while a
 * third queue serves runWhileWorking. Tags and coordinates are resolved when an action runs, so it
 * may refer to controls that an earlier action creates. Each action's description is recorded just
 * before it runs.
 */
#include "platform/graphics/scripted_user.h"

#include "platform/graphics/axes_view.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/graphics/world.h"

namespace calvian::hg {

using val::Value;

namespace {

// The newest object of these types with this tag, one in a shown window before one in a hidden
// window: several windows may have a control of one tag, and a user sees only the shown ones.
Handle byTag(const std::string& tag, std::initializer_list<Type> types, const char* what) {
  // The first match of a hidden window is only remembered, and the search goes on for a shown one.
  Handle hidden = 0;
  for (Handle h : findall(kRoot, Query().tag(tag))) {
    for (Type t : types) {
      if (typeOf(h) != t) continue;
      const Handle fig = figureOf(h);
      // An object outside any figure counts as shown.
      if (fig == 0 || get(fig, prop::Visible).str() != "off") return h;
      if (hidden == 0) hidden = h;
    }
  }
  if (hidden != 0) return hidden;
  throw Error(std::string("Scripted user: there is no ") + what + " tagged '" + tag + "'");
}

Handle controlByTag(const std::string& tag) {
  return byTag(tag, {Type::Uicontrol}, "control");
}

// The figure and its pixel for data coordinates of the axes with this tag.
struct PointerAt {
  Handle figure;
  double px, py;
};
// Converts with the axes as they are at the moment of the call, so limits changed by an earlier
// action are taken into account.
PointerAt pointerAt(const std::string& axesTag, double x, double y) {
  const Handle ax = byTag(axesTag, {Type::Axes}, "axes");
  const auto p = AxesView(ax).toPixelXY(x, y);
  return {figureOf(ax), p[0], p[1]};
}

}  // namespace

ScriptedUser::ScriptedUser() : previous_(world().loop) {
  installEventLoop(this);
}

// The previous loop returns only if this one is still installed; a loop installed later is left in
// place.
ScriptedUser::~ScriptedUser() {
  if (world().loop == this) installEventLoop(previous_);
}

ScriptedUser& ScriptedUser::press(std::string tag) {
  return then("press " + tag, [tag] { controlActivated(controlByTag(tag)); });
}

ScriptedUser& ScriptedUser::type(std::string tag, std::string text) {
  return then("type '" + text + "' into " + tag,
              [tag, text] { editCommitted(controlByTag(tag), text); });
}

ScriptedUser& ScriptedUser::pick(std::string tag, double entry, bool doubleClick) {
  return pick(std::move(tag), std::vector<double>{entry}, doubleClick);
}

ScriptedUser& ScriptedUser::pick(std::string tag, std::vector<double> entries, bool doubleClick) {
  return then("pick in " + tag, [tag, entries, doubleClick] {
    entriesPicked(controlByTag(tag), entries, doubleClick);
  });
}

ScriptedUser& ScriptedUser::slide(std::string tag, double value) {
  return then("slide " + tag, [tag, value] { sliderMoved(controlByTag(tag), value); });
}

ScriptedUser& ScriptedUser::menu(std::string tag) {
  return then("menu " + tag, [tag] {
    menuActivated(byTag(tag, {Type::Uimenu, Type::Uipushtool, Type::Uitoggletool}, "menu item"));
  });
}

ScriptedUser& ScriptedUser::close(std::string name) {
  return then("close " + name, [name] {
    // The name may be a window's tag or its Name, and only the first window that matches is asked
    // to close.
    for (Handle h : allChildren(kRoot)) {
      if (tagOf(h) == name || get(h, prop::Name).str() == name) {
        closeRequest(h);
        return;
      }
    }
    throw Error("Scripted user: there is no window '" + name + "'");
  });
}

ScriptedUser& ScriptedUser::closeCurrent() {
  return then("close the current window", [] {
    const Handle f = currentFigure();
    if (f == kRoot) throw Error("Scripted user: there is no window to close");
    closeRequest(f);
  });
}

ScriptedUser& ScriptedUser::click(std::string axesTag, double x, double y, MouseButton button,
                                  Modifiers mods, bool doubleClick) {
  return then("click in " + axesTag, [=] {
    const Handle ax = byTag(axesTag, {Type::Axes}, "axes");
    // The pixel is worked out once, before the press, so the release lands on the same spot even
    // if a callback of the press changes the limits or layout of the axes.
    const auto p = AxesView(ax).toPixelXY(x, y);
    const Handle fig = figureOf(ax);
    mousePress(fig, p[0], p[1], button, mods, doubleClick);
    mouseRelease(fig, p[0], p[1]);
  });
}

ScriptedUser& ScriptedUser::pressAt(std::string axesTag, double x, double y, MouseButton button,
                                    Modifiers mods) {
  return then("press in " + axesTag, [=] {
    const PointerAt p = pointerAt(axesTag, x, y);
    mousePress(p.figure, p.px, p.py, button, mods);
  });
}

ScriptedUser& ScriptedUser::moveTo(std::string axesTag, double x, double y) {
  return then("move in " + axesTag, [=] {
    const PointerAt p = pointerAt(axesTag, x, y);
    mouseMotion(p.figure, p.px, p.py);
  });
}

ScriptedUser& ScriptedUser::releaseAt(std::string axesTag, double x, double y) {
  return then("release in " + axesTag, [=] {
    const PointerAt p = pointerAt(axesTag, x, y);
    mouseRelease(p.figure, p.px, p.py);
  });
}

ScriptedUser& ScriptedUser::drag(std::string axesTag, double x0, double y0, double x1, double y1,
                                 int steps, MouseButton button) {
  // Queues separate actions, steps + 2 in all, each converting its own point when it runs. From 0
  // to 10 in 4 steps the moves go to 2.5, 5, 7.5 and 10, followed by the release at 10; with 0
  // steps there are just the press and the release.
  pressAt(axesTag, x0, y0, button);
  for (int k = 1; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    moveTo(axesTag, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
  }
  return releaseAt(axesTag, x1, y1);
}

ScriptedUser& ScriptedUser::pressControl(std::string tag, MouseButton button) {
  return then("press on " + tag, [=] {
    const Handle c = controlByTag(tag);
    const PixelRect box = pixelPosition(c);
    // Presses the middle of the control: a box at x 10 with width 80 is pressed at 50.
    controlPressed(c, box.x + box.w / 2, box.y + box.h / 2, button);
  });
}

ScriptedUser& ScriptedUser::key(std::string character, std::string keyName, Modifiers mods) {
  return then("key " + keyName, [=] {
    const Handle f = currentFigure();
    if (f == kRoot) throw Error("Scripted user: there is no window for a key");
    keyPress(f, character, keyName, mods);
  });
}

// The queue is chosen when the action is added, so duringPause and duringWaits affect only the
// calls after them.
ScriptedUser& ScriptedUser::then(std::string description, std::function<void()> action) {
  (queueForPause_ ? pauseActions_ : actions_)
      .push_back({std::move(description), std::move(action)});
  return *this;
}

ScriptedUser& ScriptedUser::whileWorking(std::string description, std::function<void()> action) {
  // Goes to its own queue, whatever duringPause or duringWaits last chose.
  whileWorking_.push_back({std::move(description), std::move(action)});
  return *this;
}

// Runs at most one action per call, so several queued actions spread over successive calls. It is
// taken off the queue first, so that an action which leads back here gets the next one and not
// itself.
void ScriptedUser::runWhileWorking() {
  if (whileWorking_.empty()) return;
  Action next = std::move(whileWorking_.front());
  whileWorking_.pop_front();
  done_.push_back(next.description);
  next.run();
}

ScriptedUser& ScriptedUser::duringPause() {
  queueForPause_ = true;
  return *this;
}

ScriptedUser& ScriptedUser::duringWaits() {
  queueForPause_ = false;
  return *this;
}

void ScriptedUser::run() {
  while (!actions_.empty()) {
    Action a = std::move(actions_.front());
    // Removed before it runs, since an action may itself start a wait, which then continues with
    // the action after it.
    actions_.pop_front();
    done_.push_back(a.description);
    a.run();
  }
}

// No time passes, whatever duration is asked for. All pause actions queued so far run in this one
// pause, then one action of the working queue.
void ScriptedUser::pause(double) {
  ++pauses_;
  // The queue is emptied before anything runs: a pause nested in one of these actions does not run
  // them again, and pause actions queued meanwhile wait for the next pause.
  std::deque<Action> now = std::move(pauseActions_);
  pauseActions_.clear();
  for (Action& a : now) {
    done_.push_back(a.description);
    a.run();
  }
  runWhileWorking();
}

void ScriptedUser::waitUntil(const std::function<bool()>& finished, std::string_view what) {
  // The condition is tested before each action, so actions beyond the one that ends the wait stay
  // queued for later waits. An empty queue throws, because nothing scripted is left that could end
  // the wait; pause actions are not used here.
  while (!finished()) {
    if (actions_.empty())
      throw WaitNotScripted("The test scripted nothing more for the " + std::string(what));
    Action a = std::move(actions_.front());
    actions_.pop_front();
    done_.push_back(a.description);
    a.run();
  }
}

void ScriptedUser::tick(int times) {
  for (int k = 0; k < times; ++k) runTimerTicks();
}

}  // namespace calvian::hg
