/*
 * Turns window input into changes of the object model and then runs the program's callbacks.
 * Presses, releases and keys go through deliverInput, which runs the matching function inside an
 * InputScope or queues it while a pause runs; motion, resizing, closing, controls and menus run
 * directly. The parts share state through world(): pauseDepth, inputDepth and heldInput order the
 * input, and pointRequest diverts presses and keys to a waiting ginput. The keyboard focus is a
 * slot on the figure that focusControl fills and focusedControl checks on reading. Callbacks may
 * delete objects, so handles, not Object pointers, are carried across them.
 */
#include "platform/graphics/events.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/backend.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"

namespace calvian::hg {

using detail::storedOrDefault;
using detail::word;
using val::Value;

namespace {

// Null for a handle that is gone or names something other than a figure, so the entry points can
// drop an event that arrives after its window's figure was deleted.
Object* liveFigure(Handle figure) {
  Object* f = world().find(figure);
  return f && f->type == Type::Figure ? f : nullptr;
}

// The figure's and every axes' CurrentPoint for a pointer position.
void updatePointer(Object& f, double px, double py) {
  const auto p = figurePointInUnits(f.handle, px, py);
  f.storeValue(prop::CurrentPoint, Value::row({p[0], p[1]}));
  for (Handle h : f.children()) {
    Object* ax = world().find(h);
    if (!ax || ax->type != Type::Axes) continue;
    // The pointer is a line through the axes' volume, so an axes gets two points of three
    // coordinates. The values are listed coordinate by coordinate, both points' first coordinate
    // first, so that filling by columns gives one point per row.
    const auto los = AxesView(h).lineOfSight(px, py);
    ax->storeValue(
        prop::CurrentPoint,
        Value::matrix(2, 3, {los[0][0], los[1][0], los[0][1], los[1][1], los[0][2], los[1][2]}));
  }
  // The root's location is the figure's pixel origin plus the pointer: a figure at (100, 50) with
  // the pointer at (20, 30) gives (120, 80).
  const PixelRect fp = pixelPosition(f.handle);
  world().root().storeValue(prop::PointerLocation, Value::row({fp.x + px, fp.y + py}));
}

void makeCurrent(Object& f) {
  world().root().storeValue(prop::CurrentFigure, Value(f.handle));
}

// A pending ginput takes the press or key instead of the figure's callbacks.
bool feedPointRequest(Object& f, double px, double py, int button, bool empty) {
  PointRequest* req = world().pointRequest;
  // A request answers once: after done is set, later input leaves its point alone and the caller
  // is told that nothing was taken.
  if (!req || req->figure != f.handle || req->done) return false;
  req->done = true;
  req->empty = empty;
  req->button = button;
  const Handle ax = currentAxes(f.handle);
  // With a current axes the answer is in that axes' data coordinates; without one it stays in
  // figure pixels.
  if (ax != kRoot) {
    const auto d = AxesView(ax).toData(px, py);
    req->x = d[0];
    req->y = d[1];
  } else {
    req->x = px;
    req->y = py;
  }
  return true;
}

bool enabled(const Object& c) {
  return word(c, prop::Enable) == "on";
}

// The control with the keyboard focus is kept on its figure under a name that no property table
// holds, so it is neither saved, copied into files nor listed: [control, 1 while its whole text
// is selected, else 0].
PropId focusSlot() {
  static const PropId id = propIdOf("~KeyboardFocus");
  return id;
}

void dropFocus(Object& figure) {
  figure.eraseValue(focusSlot());
}

// Shared last step of the control functions: makes the control current, then runs its Callback.
// The caller has already stored the new value, so the callback reads it.
void activateWithCallback(Object& c, const Value& eventData = {}) {
  Object* f = detail::figureObject(c);
  if (f) {
    makeCurrent(*f);
    f->storeValue(prop::CurrentObject, Value(c.handle));
    // CurrentObject must be stored before this test, because focusedControl accepts only a control
    // that is also CurrentObject. If another control held the focus, it no longer matches, kRoot
    // comes back and the slot is erased; if this control held it, the focus stays.
    if (focusedControl(f->handle) != c.handle) dropFocus(*f);
  }
  runCallback(c.handle, prop::Callback, eventData);
}

void commitEdit(Handle control, const std::string& text, bool byReturn) {
  Object* c = world().find(control);
  if (!c || c->type != Type::Uicontrol || !enabled(*c)) return;
  if (Object* f = detail::figureObject(*c); f && focusedControl(f->handle) == control)
    dropFocus(*f);
  set(control, prop::String, Value(text));
  Value event;
  if (byReturn) {
    event = Value::structure();
    event.setField("Key", Value("return"));
    event.setField("Character", Value("\r"));
  }
  // Looked up afresh because set ran in between; if the control is gone by now, no callback runs.
  if (Object* again = world().find(control)) activateWithCallback(*again, event);
}

// The text without its last character (UTF-8).
std::string withoutLastCharacter(std::string text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  // The loop has taken off the continuation bytes (10xxxxxx), so this removes the lead byte or a
  // plain ASCII character. For "é", bytes C3 A9, the loop drops A9 and this line drops C3. Empty
  // text stays empty.
  if (!text.empty()) text.pop_back();
  return text;
}

// A key typed at a window whose edit box has the focus goes into the box. Returns false for the
// keys a box does not take, which go on to the window.
bool typeIntoFocusedBox(Object& f, const std::string& character, const std::string& key) {
  const Handle box = focusedControl(f.handle);
  if (box == kRoot || get(box, prop::Style).str() != "edit") return false;
  if (key == "return" || character == "\r") {
    // Typed characters are written to String as they come, so the text to commit is already there.
    commitEdit(box, get(box, prop::String).str(), true);
    return true;
  }
  // Control characters and DEL are not text. The cast to unsigned keeps the lead bytes of UTF-8
  // characters, which are 0x80 and above, from comparing as negative.
  const bool printable = !character.empty() && static_cast<unsigned char>(character[0]) >= 0x20 &&
                         character[0] != 0x7f;
  const bool selectedAll = f.findValue(focusSlot())->number(1) == 1;
  if (printable || key == "backspace") {
    // With "abc" wholly selected, "x" gives "x" and backspace gives "". Without the selection, "x"
    // gives "abcx" and backspace gives "ab".
    std::string text = selectedAll ? "" : get(box, prop::String).str();
    text = printable ? text + character : selectedAll ? text : withoutLastCharacter(text);
    // Clears the selection mark but keeps the focus, so the next character is appended instead of
    // replacing what was just typed.
    f.storeValue(focusSlot(), Value::row({box, 0}));
    set(box, prop::String, Value(text));
    return true;
  }
  // These keys are taken so that they do not reach the figure's KeyPressFcn, but they change
  // neither the text nor the selection mark.
  for (const char* moving : {"leftarrow", "rightarrow", "uparrow", "downarrow", "home", "end"})
    if (key == moving) return true;
  return false;
}

// One press, release or key. While a pause runs it is held, to run once the pause and the input
// that paused are over; input that arrives while other input runs (a dialog's own) runs at once.
void deliverInput(std::function<void()> input) {
  World& w = world();
  if (w.pauseDepth > 0) {
    w.heldInput.push_back(std::move(input));
    return;
  }
  {
    // The inner block ends the scope before releaseHeldInput runs; with this input still counted
    // in inputDepth, nothing held would be released. For nested input the outer scope still
    // counts, so the queue waits until the outermost one ends.
    detail::InputScope scope;
    input();
  }
  detail::releaseHeldInput();
}

}  // namespace

namespace detail {

// Counts the input now running. The destructor takes the count back even when the input leaves by
// an exception, so held input is not blocked for good.
InputScope::InputScope() {
  ++world().inputDepth;
}

InputScope::~InputScope() {
  --world().inputDepth;
}

void releaseHeldInput() {
  World& w = world();
  while (w.pauseDepth == 0 && w.inputDepth == 0 && !w.heldInput.empty()) {
    // Moved out and erased before it runs, because running it may pause and append to heldInput,
    // which can move the vector's elements. Input added that way lands behind what already waits,
    // so the order holds.
    std::function<void()> next = std::move(w.heldInput.front());
    w.heldInput.erase(w.heldInput.begin());
    InputScope scope;
    next();
  }
}

}  // namespace detail

std::string selectionType(MouseButton button, Modifiers mods, bool doubleClick,
                          const std::string& previous) {
  // A double click after an "alt" press is judged by its button again, and so is one after "open":
  // a third quick left press is "normal".
  if (doubleClick && previous == "normal") return "open";
  // Tested before "extend", so Ctrl+Shift+left is "alt". The modifiers count only with the left
  // button: Ctrl+middle is still "extend".
  if (button == MouseButton::Right || (button == MouseButton::Left && mods.control)) return "alt";
  if (button == MouseButton::Middle || (button == MouseButton::Left && mods.shift)) return "extend";
  return "normal";
}

namespace {

void pressNow(Handle figure, double px, double py, MouseButton button, Modifiers mods,
              bool doubleClick) {
  Object* f = liveFigure(figure);
  if (!f) return;
  updatePointer(*f, px, py);
  const int code = button == MouseButton::Left ? 1 : button == MouseButton::Middle ? 2 : 3;
  // A press taken here has updated the pointer properties but leaves SelectionType, CurrentObject
  // and the keyboard focus as they were.
  if (feedPointRequest(*f, px, py, code, false)) return;
  const std::string type = selectionType(button, mods, doubleClick, word(*f, prop::SelectionType));
  f->storeValue(prop::SelectionType, Value(type));
  // The hit is found before any callback runs, so a WindowButtonDownFcn that redraws the figure
  // does not change which object was pressed. It may delete that object, hence the ishandle checks
  // further down.
  const Handle hit = hitTest(figure, px, py);
  dropFocus(*f);  // the window's drawing takes the focus
  f->storeValue(prop::CurrentObject, Value(hit));
  const Handle ax = axesOf(hit);
  if (ax != kRoot) f->storeValue(prop::CurrentAxes, Value(ax));
  makeCurrent(*f);
  runCallback(figure, prop::WindowButtonDownFcn);
  if (!ishandle(hit)) return;
  runCallback(hit, prop::ButtonDownFcn);
  if (button != MouseButton::Right || !ishandle(hit) || typeOf(hit) == Type::Root) return;
  const Value menu = get(hit, prop::UIContextMenu);
  if (menu.isEmpty()) return;
  const Handle cm = menu.number(0);
  set(cm, prop::Position, Value::row({px, py}));
  set(cm, prop::Visible, Value("on"));
  runCallback(cm, prop::Callback);
}

void releaseNow(Handle figure, double px, double py) {
  Object* f = liveFigure(figure);
  if (!f) return;
  updatePointer(*f, px, py);
  // The request's done flag is not looked at, so the release of the press that answered it is held
  // back too, as long as the request stands.
  if (world().pointRequest && world().pointRequest->figure == figure) return;
  runCallback(figure, prop::WindowButtonUpFcn);
}

// A press on a control that the control does not take itself (a right press on an edit box):
// the press handlers run with the control as CurrentObject.
void controlPressNow(Handle control, double px, double py, MouseButton button, Modifiers mods) {
  Object* c = world().find(control);
  Object* f = c ? detail::figureObject(*c) : nullptr;
  if (!f || c->type != Type::Uicontrol) return;
  const Handle figure = f->handle;
  updatePointer(*f, px, py);
  // The double click flag is fixed to false, so a press on a control is never "open". Enable is
  // not asked either: a disabled control still gets its press handlers.
  const std::string type = selectionType(button, mods, false, word(*f, prop::SelectionType));
  f->storeValue(prop::SelectionType, Value(type));
  f->storeValue(prop::CurrentObject, Value(control));
  makeCurrent(*f);
  runCallback(figure, prop::WindowButtonDownFcn);
  if (ishandle(control)) runCallback(control, prop::ButtonDownFcn);
}

void keyNow(Handle figure, const std::string& character, const std::string& key, Modifiers mods) {
  Object* f = liveFigure(figure);
  if (!f) return;
  const Value point = *storedOrDefault(*f, prop::CurrentPoint);
  if (world().pointRequest && world().pointRequest->figure == figure) {
    const bool enter = key == "return" || character == "\r";
    // The first byte of the typed text, so "a" gives 97; a key that types nothing gives 0.
    const int code = character.empty() ? 0 : static_cast<unsigned char>(character[0]);
    // The key's point is where the pointer is.
    const PixelRect box = pixelPosition(figure);
    // CurrentPoint is stored in the figure's Units, while feedPointRequest expects pixels, so the
    // point is converted back with the figure's pixel size.
    const Rect4 px = rectToPixels({point.number(0), point.number(1), 0, 0},
                                  unitFromWord(word(*f, prop::Units)), box.w, box.h);
    feedPointRequest(*f, px[0], px[1], code, enter);
    return;
  }
  // Must come before the stores below: a key the edit box takes leaves CurrentCharacter and
  // CurrentKey unchanged and runs no KeyPressFcn.
  if (typeIntoFocusedBox(*f, character, key)) return;
  f->storeValue(prop::CurrentCharacter, Value(character));
  f->storeValue(prop::CurrentKey, Value(key));
  // The names come in a fixed order whatever was pressed first: Ctrl+Shift gives "shift",
  // "control". The property and the event data get the same list.
  std::vector<std::string> modifiers;
  if (mods.shift) modifiers.push_back("shift");
  if (mods.control) modifiers.push_back("control");
  if (mods.alt) modifiers.push_back("alt");
  const Value modifierValue = Value::cellRow([&] {
    std::vector<Value> v;
    for (const std::string& m : modifiers) v.emplace_back(m);
    return v;
  }());
  f->storeValue(propIdOf("CurrentModifier"), modifierValue);
  makeCurrent(*f);
  Value event = Value::structure();
  event.setField("Character", Value(character));
  event.setField("Modifier", modifierValue);
  event.setField("Key", Value(key));
  runCallback(figure, prop::KeyPressFcn, event);
}

}  // namespace

void mousePress(Handle figure, double px, double py, MouseButton button, Modifiers mods,
                bool doubleClick) {
  deliverInput([=] { pressNow(figure, px, py, button, mods, doubleClick); });
}

void mouseRelease(Handle figure, double px, double py) {
  deliverInput([=] { releaseNow(figure, px, py); });
}

void keyPress(Handle figure, const std::string& character, const std::string& key, Modifiers mods) {
  // Captured by value, strings included, because a held key runs after the caller's arguments are
  // gone.
  deliverInput([=] { keyNow(figure, character, key, mods); });
}

void controlPressed(Handle control, double px, double py, MouseButton button, Modifiers mods) {
  deliverInput([=] { controlPressNow(control, px, py, button, mods); });
}

void mouseMotion(Handle figure, double px, double py) {
  Object* f = liveFigure(figure);
  if (!f) return;
  updatePointer(*f, px, py);
  if (world().pointRequest && world().pointRequest->figure == figure) return;
  runCallback(figure, prop::WindowButtonMotionFcn);
}

void figureResized(Handle figure, const PixelRect& screenPixels) {
  if (!liveFigure(figure)) return;
  // Stored before the callback, so ResizeFcn reads the new size.
  setPixelPosition(figure, screenPixels);
  runCallback(figure, prop::ResizeFcn);
}

void closeRequest(Handle figure) {
  Object* f = liveFigure(figure);
  if (!f) return;
  makeCurrent(*f);
  runCallback(figure, prop::CloseRequestFcn);
}

void controlActivated(Handle control) {
  Object* c = world().find(control);
  if (!c || c->type != Type::Uicontrol || !enabled(*c)) return;
  const std::string style = word(*c, prop::Style);
  if (style == "text" || style == "frame") return;
  if (style == "togglebutton" || style == "radiobutton" || style == "checkbox") {
    const double max = detail::number(*c, prop::Max), min = detail::number(*c, prop::Min);
    const StoredValue v = storedOrDefault(*c, prop::Value);
    // Only a single value equal to Max counts as on. With Min 0 and Max 1, 1 becomes 0, while 0,
    // 0.5 or an empty Value becomes 1.
    const bool on = v->numel() == 1 && v->number(0) == max;
    set(control, prop::Value, Value(on ? min : max));
  }
  if (Object* again = world().find(control)) activateWithCallback(*again);
}

void editCommitted(Handle control, const std::string& text, bool byReturn) {
  commitEdit(control, text, byReturn);
}

void focusControl(Handle control) {
  Object* c = world().find(control);
  Object* f = c && c->type == Type::Uicontrol ? detail::figureObject(*c) : nullptr;
  if (!f || !enabled(*c)) return;
  f->storeValue(prop::CurrentObject, Value(control));
  f->storeValue(focusSlot(), Value::row({control, 1}));
  // Iterates over a copy because focusGiven may change the list of observers; the search in the
  // loop skips one that an earlier call has removed.
  const std::vector<ModelObserver*> observers = world().observers;
  for (ModelObserver* o : observers)
    if (std::find(world().observers.begin(), world().observers.end(), o) != world().observers.end())
      o->focusGiven(control);
}

// The slot alone does not prove the focus: the control must still exist, belong to this figure, be
// enabled and visible, and be CurrentObject. A program that sets CurrentObject to something else
// thus takes the focus away without touching the slot.
Handle focusedControl(Handle figure) {
  Object* f = liveFigure(figure);
  const StoredValue slot = f ? f->findValue(focusSlot()) : StoredValue();
  if (!slot || slot->numel() != 2) return kRoot;
  const Handle control = slot->number(0);
  Object* c = world().find(control);
  if (!c || c->type != Type::Uicontrol || detail::figureObject(*c) != f || !enabled(*c) ||
      !c->visible)
    return kRoot;
  const StoredValue current = f->findValue(prop::CurrentObject);
  return current && current->numel() == 1 && current->number(0) == control ? control : kRoot;
}

void entriesPicked(Handle control, const std::vector<double>& entries, bool doubleClick) {
  Object* c = world().find(control);
  if (!c || c->type != Type::Uicontrol || !enabled(*c)) return;
  set(control, prop::Value, Value::row(entries));
  // Written before the callback runs, so that the callback can tell a double click from a single
  // one.
  if (Object* f = detail::figureObject(*c))
    f->storeValue(prop::SelectionType, Value(doubleClick ? "open" : "normal"));
  if (Object* again = world().find(control)) activateWithCallback(*again);
}

void sliderMoved(Handle control, double value) {
  Object* c = world().find(control);
  if (!c || c->type != Type::Uicontrol || !enabled(*c)) return;
  set(control, prop::Value, Value(value));
  if (Object* again = world().find(control)) activateWithCallback(*again);
}

void menuActivated(Handle item) {
  Object* m = world().find(item);
  if (!m || word(*m, prop::Enable) != "on") return;
  // Menus and tools change only the current figure; CurrentObject and the keyboard focus stay as
  // they were.
  if (Object* f = detail::figureObject(*m)) makeCurrent(*f);
  switch (m->type) {
    case Type::Uimenu:
      runCallback(item, prop::Callback);
      break;
    case Type::Uipushtool:
      runCallback(item, prop::ClickedCallback);
      break;
    case Type::Uitoggletool: {
      // This is the new state, not the old one: a tool that was "off" gives true, stores "on" and
      // runs OnCallback.
      const bool on = word(*m, prop::State) != "on";
      set(item, prop::State, Value(on ? "on" : "off"));
      runCallback(item, on ? prop::OnCallback : prop::OffCallback);
      runCallback(item, prop::ClickedCallback);
      break;
    }
    default:
      break;
  }
}

}  // namespace calvian::hg
