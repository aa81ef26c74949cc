/*
 * Keeps queues of described closures and plays them as user input when the program waits or
 * pauses. Queuing methods only store an action; objects are looked up when it runs, so it meets
 * the state that earlier actions left. Lookups by tag or label go through reachable(), which
 * returns an object only if whyUnreachable() finds no obstacle and otherwise throws UserCannotAct.
 * waitUntil(), run() and pause() take actions out of the queues and hand them to perform(), which
 * logs them and empties the queues after a refusal.
 */
#include "scripted_user.h"

#include <algorithm>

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

// A short name of an object for a refusal: its type, tag and label or string.
std::string describeObject(Handle h) {
  std::string out = std::string(typeName(typeOf(h))) + " '" + tagOf(h) + "'";
  std::string label;
  // This text is built for a refusal, so a property that cannot be read must not replace that
  // refusal with another error; label then just stays empty.
  try {
    // Types without a label or string read their tag again, which the comparison below leaves out
    // of the text.
    const Value v = get(h, typeOf(h) == Type::Uimenu      ? prop::Label
                           : typeOf(h) == Type::Uicontrol ? prop::String
                                                          : prop::Tag);
    if (v.isChar())
      label = v.str();
    else if (v.isCell() && v.numel() > 0 && v.cellAt(0).isChar())
      label = v.cellAt(0).str();
  } catch (const std::exception&) {
  }
  if (!label.empty() && label != tagOf(h)) out += " \"" + label + "\"";
  return out;
}

std::string describeWindow(Handle fig) {
  if (fig == kRoot || !ishandle(fig)) return "no window";
  const std::string name = get(fig, prop::Name).str();
  const std::string& shown = name.empty() ? tagOf(fig) : name;
  return shown.empty() ? "an unnamed window" : "the window \"" + shown + "\"";
}

bool off(Handle h, PropId id) {
  return get(h, id).str() == "off";
}

}  // namespace

// Checks the window first, then h itself, then its parents, and returns the first obstacle met: a
// disabled button in a hidden window is reported as "its window is hidden". reachable() relies on
// the empty result meaning that nothing blocks h.
std::string whyUnreachable(Handle h) {
  if (h == kRoot || !ishandle(h)) return "it was deleted";
  const Handle fig = figureOf(h);
  if (fig == kRoot || !ishandle(fig)) return "it is in no window";
  if (off(fig, prop::Visible)) return "its window is hidden";
  const Type type = typeOf(h);
  const bool isMenu =
      type == Type::Uimenu || type == Type::Uipushtool || type == Type::Uitoggletool;
  if (type == Type::Uicontrol || isMenu) {
    // Any value other than "on" blocks the object, not just "off".
    if (get(h, prop::Enable).str() != "on") return "it is disabled";
  }
  // Starts at h and stops short of the window, whose visibility was tested above. When h is the
  // window itself the loop does not run.
  for (Handle a = h; a != fig; a = parentOf(a)) {
    // A context menu is shown by the right press that opens it.
    if (typeOf(a) == Type::Uicontextmenu) break;
    if (off(a, prop::Visible))
      return a == h ? "it is hidden" : "it lies in " + describeObject(a) + ", which is hidden";
    // The Enable of h was tested before the loop; this covers the menus around it, since a row
    // cannot be chosen through a disabled parent menu.
    if (a != h && typeOf(a) == Type::Uimenu && get(a, prop::Enable).str() != "on")
      return "it lies in " + describeObject(a) + ", which is disabled";
  }
  return {};
}

namespace {

// What a refused action says: what was asked, of which object in which window, and why not.
[[noreturn]] void refuse(const std::string& action, Handle h, const std::string& why) {
  throw UserCannotAct("Scripted user: cannot " + action + " " + describeObject(h) + " of " +
                      describeWindow(figureOf(h)) + ": " + why);
}

// The newest object of these types with this tag that a user can reach, in `scope` when it is a
// window: several windows may have a control of one tag, and a user sees only the shown ones.
// When none can be reached the action is refused, naming the likeliest one (in a shown window
// before one in a hidden window) and what blocks it.
// A tag, or the text a user reads on the object: a control's string, a menu row's label without
// its "&" mnemonic marks.
struct Name {
  std::string text;
  // Stays false when only the text is given, as in {tag}, so the text is then compared with the
  // tag.
  bool byLabel = false;
};

// "&Open" becomes "Open". Every "&" goes, so "Save && Close" becomes "Save  Close" with two
// spaces.
std::string withoutMnemonics(std::string label) {
  label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
  return label;
}

bool named(Handle h, const Name& name) {
  if (!name.byLabel) return tagOf(h) == name.text;
  const Value v = get(h, typeOf(h) == Type::Uimenu ? prop::Label : prop::String);
  // Marks are removed from the object's text but not from name.text, so a name given with "&"
  // matches nothing by label. Cells and texts of several rows do not match either.
  return v.isChar() && v.rows() <= 1 && withoutMnemonics(v.str()) == name.text;
}

Handle reachable(const std::string& action, const Name& name, std::initializer_list<Type> types,
                 const char* what, Handle scope) {
  // Each keeps the first blocked match of its group, 0 meaning none yet. They are used only after
  // the search has found nothing reachable.
  Handle shownBlocked = 0, hiddenBlocked = 0;
  // A scope that is no longer a handle when the action runs counts as no scope, and the search
  // covers every window.
  const Handle root = scope != kRoot && ishandle(scope) ? scope : kRoot;
  // Asking for the types too skips what cannot hold them, such as the points of a plan.
  Query query;
  query.anyType(types);
  // Only a tag can narrow the query; a label has to be compared object by object in named().
  if (!name.byLabel) query.tag(name.text);
  const Handles found = findall(root, query);
  for (Handle h : found) {
    // The type test stands first so that named() reads the label or string only of the requested
    // types.
    if (std::find(types.begin(), types.end(), typeOf(h)) == types.end() || !named(h, name))
      continue;
    if (whyUnreachable(h).empty()) return h;
    const Handle fig = figureOf(h);
    // A reference, so the assignment below fills whichever of the two variables fits the window of
    // h.
    Handle& slot = fig != kRoot && !off(fig, prop::Visible) ? shownBlocked : hiddenBlocked;
    if (slot == 0) slot = h;
  }
  const Handle blocked = shownBlocked != 0 ? shownBlocked : hiddenBlocked;
  if (blocked != 0) refuse(action, blocked, whyUnreachable(blocked));
  throw UserCannotAct(std::string("Scripted user: cannot ") + action + " " + what +
                      (name.byLabel ? " reading \"" + name.text + "\"" : " '" + name.text + "'") +
                      ": there is none" +
                      (root != kRoot ? " in " + describeWindow(root) : std::string()) +
                      " (deleted, or never made)");
}

Handle reachableByTag(const std::string& action, const std::string& tag,
                      std::initializer_list<Type> types, const char* what, Handle scope) {
  return reachable(action, {tag}, types, what, scope);
}

// The entries a pop-up menu or list box shows: a cell of texts, the rows of a character block,
// or a row split at "|".
std::size_t entryCount(Handle control) {
  // "a|b|c" has two bars and so counts 3 entries. The empty test must come before the bar count,
  // which would give 1 for an empty text.
  const Value v = get(control, prop::String);
  if (v.isCell()) return v.numel();
  if (!v.isChar() || v.isEmpty()) return 0;
  if (v.rows() > 1) return v.rows();
  const std::string text = v.str();
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
}

Handle controlByTag(const std::string& action, const std::string& tag, Handle scope) {
  return reachableByTag(action, tag, {Type::Uicontrol}, "the control", scope);
}

// The figure and its pixel for data coordinates of the axes with this tag, which the user must
// be able to see.
struct PointerAt {
  Handle figure;
  double px, py;
};
// Converts with the view the axes have when the action runs, so a zoom or resize made by an
// earlier action is taken into account.
PointerAt pointerAt(const std::string& axesTag, double x, double y, Handle scope) {
  const Handle ax = reachableByTag("click in", axesTag, {Type::Axes}, "the axes", scope);
  const auto p = AxesView(ax).toPixelXY(x, y);
  return {figureOf(ax), p[0], p[1]};
}

}  // namespace

// The loop in use is saved before the body replaces it, so that the destructor can put it back.
ScriptedUser::ScriptedUser() : previous_(world().loop) {
  installEventLoop(this);
}

ScriptedUser::~ScriptedUser() {
  // Restores only while this object is still the loop in use; one installed later, or another
  // world's loop, is left alone.
  if (world().loop == this) installEventLoop(previous_);
}

ScriptedUser& ScriptedUser::in(Handle window) {
  // Later actions copy this value when they are queued, so calling in() again does not redirect
  // those already waiting.
  scope_ = window;
  return *this;
}

ScriptedUser& ScriptedUser::press(std::string tag) {
  // The closure owns copies of the tag and scope, because it runs long after this call has
  // returned.
  return then("press " + tag,
              [tag, s = scope_] { controlActivated(controlByTag("press", tag, s)); });
}

ScriptedUser& ScriptedUser::type(std::string tag, std::string text) {
  return then("type '" + text + "' into " + tag,
              [tag, text, s = scope_] { editCommitted(controlByTag("type into", tag, s), text); });
}

ScriptedUser& ScriptedUser::typeAndLeave(std::string tag, std::string text) {
  return then(
      "type '" + text + "' into " + tag + " and leave it with Tab", [tag, text, s = scope_] {
        const Handle box = controlByTag("type into", tag, s);
        const Handle f = figureOf(box);
        // Read before the box gets the focus, as the text to compare with once the typing is over.
        const std::string before = get(box, prop::String).str();
        focusControl(box);
        for (std::size_t i = 0; i < text.size();) {
          // One character of UTF-8 at a time.
          std::size_t n = 1;
          // Continuation bytes have the top bits 10, so they join the byte before them: "é" is C3
          // A9, A9 & C0 is 80, and n becomes 2. Splitting it would send two broken key presses.
          while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
          const std::string character = text.substr(i, n);
          keyPress(f, character, character == " " ? "space" : character);
          i += n;
        }
        // The program's own callbacks may move the focus while keys arrive, and the rest of the
        // text would then have gone elsewhere.
        if (focusedControl(f) != box)
          refuse("type into", box, "it did not keep the keyboard focus");
        // What the box really holds is committed, not the text asked for, since the program may
        // have changed it on the way. Typing "12" over "12" commits nothing.
        const std::string typed = get(box, prop::String).str();
        if (typed != before) editCommitted(box, typed);
      });
}

ScriptedUser& ScriptedUser::pick(std::string tag, double entry, bool doubleClick) {
  return pick(std::move(tag), std::vector<double>{entry}, doubleClick);
}

ScriptedUser& ScriptedUser::pick(std::string tag, std::vector<double> entries, bool doubleClick) {
  return then("pick in " + tag, [tag, entries, doubleClick, s = scope_] {
    const Handle c = controlByTag("pick in", tag, s);
    const std::size_t shown = entryCount(c);
    // Entries count from 1 and must be whole: with 3 shown, 0, 4 and 2.5 are refused, the last
    // because the cast gives 2. The range tests come first, so the cast does not see a negative or
    // too large number. An empty list passes and picks nothing.
    for (double e : entries)
      if (e < 1 || e > static_cast<double>(shown) || e != static_cast<double>(std::size_t(e)))
        refuse("pick entry " + std::to_string(static_cast<long long>(e)) + " in", c,
               "it shows " + std::to_string(shown) + " entries");
    entriesPicked(c, entries, doubleClick);
  });
}

ScriptedUser& ScriptedUser::slide(std::string tag, double value) {
  return then("slide " + tag,
              [tag, value, s = scope_] { sliderMoved(controlByTag("slide", tag, s), value); });
}

ScriptedUser& ScriptedUser::menu(std::string tag) {
  return then("menu " + tag, [tag, s = scope_] {
    menuActivated(reachableByTag("choose", tag,
                                 {Type::Uimenu, Type::Uipushtool, Type::Uitoggletool},
                                 "the menu item or tool", s));
  });
}

ScriptedUser& ScriptedUser::pressLabelled(std::string text) {
  return then("press the control reading " + text, [text, s = scope_] {
    controlActivated(reachable("press", {text, true}, {Type::Uicontrol}, "the control", s));
  });
}

ScriptedUser& ScriptedUser::menuLabelled(std::string label) {
  return then("choose the row " + label, [label, s = scope_] {
    menuActivated(reachable("choose", {label, true}, {Type::Uimenu}, "the menu row", s));
  });
}

ScriptedUser& ScriptedUser::close(std::string name) {
  // Windows are searched among the children of the root whatever in() has set. A shown match is
  // closed at once and ends the search, so one call closes one window even if several share the
  // name.
  return then("close " + name, [name] {
    Handle hidden = 0;
    for (Handle h : allChildren(kRoot)) {
      if (tagOf(h) != name && get(h, prop::Name).str() != name) continue;
      if (!off(h, prop::Visible)) {
        closeRequest(h);
        return;
      }
      // A hidden match is only remembered, because a shown window of the same name may still
      // follow.
      if (hidden == 0) hidden = h;
    }
    if (hidden != 0) refuse("close", hidden, "it is hidden");
    throw Error("Scripted user: there is no window '" + name + "'");
  });
}

ScriptedUser& ScriptedUser::closeCurrent() {
  return then("close the current window", [] {
    // Looked up when the action runs, so it is the window that is current after the earlier
    // actions.
    const Handle f = currentFigure();
    if (f == kRoot) throw UserCannotAct("Scripted user: there is no window to close");
    if (off(f, prop::Visible)) refuse("close", f, "it is hidden");
    closeRequest(f);
  });
}

namespace {

// The shown window of this tag or name, newest first; refused when there is only a hidden one.
Handle shownWindow(const std::string& action, const std::string& name) {
  // Same search as in close(), limited to figures, and it hands the window back so that the caller
  // can act on it.
  Handle hidden = 0;
  for (Handle h : allChildren(kRoot)) {
    if (typeOf(h) != Type::Figure || (tagOf(h) != name && get(h, prop::Name).str() != name))
      continue;
    if (!off(h, prop::Visible)) return h;
    if (hidden == 0) hidden = h;
  }
  if (hidden != 0) refuse(action, hidden, "it is hidden");
  throw UserCannotAct("Scripted user: there is no window '" + name + "' to " + action);
}

}  // namespace

ScriptedUser& ScriptedUser::placeWindow(std::string name, PixelRect screenPixels) {
  // The closure names its window by text and not by handle, so it can be queued before the program
  // has made the window.
  return then("place " + name,
              [name, screenPixels] { figureResized(shownWindow("place", name), screenPixels); });
}

ScriptedUser& ScriptedUser::moveToPixel(std::string name, double px, double py) {
  return then("move over " + name,
              [name, px, py] { mouseMotion(shownWindow("move over", name), px, py); });
}

ScriptedUser& ScriptedUser::click(std::string axesTag, double x, double y, MouseButton button,
                                  Modifiers mods, bool doubleClick) {
  return then("click in " + axesTag, [=, s = scope_] {
    // The pixel is worked out once, so the release lands where the press did even if the press
    // callback changes the axes limits.
    const PointerAt p = pointerAt(axesTag, x, y, s);
    mousePress(p.figure, p.px, p.py, button, mods, doubleClick);
    mouseRelease(p.figure, p.px, p.py);
  });
}

ScriptedUser& ScriptedUser::pressAt(std::string axesTag, double x, double y, MouseButton button,
                                    Modifiers mods) {
  // pressAt, moveTo and releaseAt queue separate actions. Each finds the axes and converts its
  // point anew, so axes hidden between press and release make the next step a refusal.
  return then("press in " + axesTag, [=, s = scope_] {
    const PointerAt p = pointerAt(axesTag, x, y, s);
    mousePress(p.figure, p.px, p.py, button, mods);
  });
}

ScriptedUser& ScriptedUser::moveTo(std::string axesTag, double x, double y) {
  return then("move in " + axesTag, [=, s = scope_] {
    const PointerAt p = pointerAt(axesTag, x, y, s);
    mouseMotion(p.figure, p.px, p.py);
  });
}

ScriptedUser& ScriptedUser::releaseAt(std::string axesTag, double x, double y) {
  return then("release in " + axesTag, [=, s = scope_] {
    const PointerAt p = pointerAt(axesTag, x, y, s);
    mouseRelease(p.figure, p.px, p.py);
  });
}

ScriptedUser& ScriptedUser::drag(std::string axesTag, double x0, double y0, double x1, double y1,
                                 int steps, MouseButton button) {
  pressAt(axesTag, x0, y0, button);
  // With 4 steps from x0 = 0 to x1 = 10, t is 0.25, 0.5, 0.75 and 1, giving motions at 2.5, 5, 7.5
  // and 10; the last one already reaches the release point. With 0 steps only the press and
  // release are queued, and nothing is divided by steps.
  for (int k = 1; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    moveTo(axesTag, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
  }
  return releaseAt(axesTag, x1, y1);
}

ScriptedUser& ScriptedUser::pressControl(std::string tag, MouseButton button) {
  return then("press on " + tag, [=, s = scope_] {
    const Handle c = controlByTag("press on", tag, s);
    const PixelRect box = pixelPosition(c);
    // Presses the middle of the control: x = 10 and w = 80 give 50.
    controlPressed(c, box.x + box.w / 2, box.y + box.h / 2, button);
  });
}

ScriptedUser& ScriptedUser::key(std::string character, std::string keyName, Modifiers mods) {
  return then("key " + keyName, [=] {
    const Handle f = currentFigure();
    if (f == kRoot) throw UserCannotAct("Scripted user: there is no window for a key");
    if (off(f, prop::Visible)) refuse("press a key in", f, "it is hidden");
    keyPress(f, character, keyName, mods);
  });
}

// The other queuing methods except whileWorking() end here, so duringPause() and duringWaits()
// steer them too. The queue is chosen now, not when the action runs.
ScriptedUser& ScriptedUser::then(std::string description, std::function<void()> action) {
  (queueForPause_ ? pauseActions_ : actions_)
      .push_back({std::move(description), std::move(action)});
  return *this;
}

ScriptedUser& ScriptedUser::whileWorking(std::string description, std::function<void()> action) {
  whileWorking_.push_back({std::move(description), std::move(action)});
  return *this;
}

void ScriptedUser::runWhileWorking() {
  if (whileWorking_.empty()) return;
  // Taken out of the queue before it runs, so a pause inside the action gets the next one instead
  // of repeating this one.
  Action next = std::move(whileWorking_.front());
  whileWorking_.pop_front();
  perform(next);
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
    // Moved out and popped before it runs: the action may open a dialog whose wait plays the
    // following actions, and a refusal clears the queue while this action is still in use. Actions
    // queued meanwhile are played by this loop too.
    Action a = std::move(actions_.front());
    actions_.pop_front();
    perform(a);
  }
}

void ScriptedUser::pause(double) {
  ++pauses_;
  // Takes the whole batch out first, so actions queued while it runs are left for the next pause
  // and a nested pause does not replay it. The clear() is needed because a moved-from deque has no
  // guaranteed content. If one action throws, the rest of the batch is dropped with this local.
  std::deque<Action> now = std::move(pauseActions_);
  pauseActions_.clear();
  for (Action& a : now) perform(a);
  runWhileWorking();
}

void ScriptedUser::waitUntil(const std::function<bool()>& finished, std::string_view what) {
  // The condition is tested before each action, so the wait ends as soon as one fulfils it and the
  // remaining actions stay queued for the next wait. A wait that is already over uses none.
  while (!finished()) {
    if (actions_.empty())
      throw WaitNotScripted("The test scripted nothing more for the " + std::string(what));
    Action a = std::move(actions_.front());
    actions_.pop_front();
    perform(a);
  }
}

void ScriptedUser::perform(Action& action) {
  // Logged before running, so done() also ends with the action that failed.
  done_.push_back(action.description);
  try {
    action.run();
  } catch (const UserCannotAct& e) {
    // Kept, so that a refusal some catch-all of the program swallows still fails the test.
    refusals_.emplace_back(e.what());
    // What follows was written for a state the refused action should have produced, so it must not
    // be played on its own. Other exceptions, a plain WaitNotScripted included, pass through with
    // the queues kept.
    actions_.clear();
    pauseActions_.clear();
    whileWorking_.clear();
    throw;
  }
}

void ScriptedUser::tick(int times) {
  for (int k = 0; k < times; ++k) runTimerTicks();
}

}  // namespace calvian::hg
