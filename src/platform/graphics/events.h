#pragma once

#include <string>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"

// The entry points a window system calls when the user acts. Positions are figure pixels from
// the bottom-left corner of the figure's client area. Each entry point updates the state the
// program reads (CurrentPoint of the figure and of its axes, SelectionType, CurrentObject,
// CurrentCharacter/CurrentKey, the current figure and axes) and then runs the callbacks in the
// runtime's order. A failing callback prints one console line; the next event still runs.
//
// Presses, releases and keys that come while the program pauses (pause(): a flash, a short
// wait) are held and run, in order, once the pause and the press, release or key that paused
// are over. Motion, painting and controls go on during a pause.
namespace calvian::hg {

enum class MouseButton { Left, Middle, Right };

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// "normal", "alt" (right button or Ctrl+left), "extend" (middle button or Shift+left), "open"
// (the second press of a double click that followed a "normal" press).
std::string selectionType(MouseButton button, Modifiers mods, bool doubleClick,
                          const std::string& previous);

// A press: WindowButtonDownFcn of the figure, then ButtonDownFcn of the object hit; a right
// press on an object with a UIContextMenu then shows that menu.
void mousePress(Handle figure, double px, double py, MouseButton button = MouseButton::Left,
                Modifiers mods = {}, bool doubleClick = false);
// A press on a control that the control does not take itself (a right press on an edit box),
// at figure pixels: CurrentObject is the control; WindowButtonDownFcn of the figure, then the
// control's ButtonDownFcn.
void controlPressed(Handle control, double px, double py, MouseButton button = MouseButton::Right,
                    Modifiers mods = {});
// Pointer motion: WindowButtonMotionFcn.
void mouseMotion(Handle figure, double px, double py);
// A release: WindowButtonUpFcn.
void mouseRelease(Handle figure, double px, double py);
// A key: CurrentCharacter (the typed text, empty for keys that type nothing), CurrentKey (the
// key name: "a", "return", "escape", "delete", "leftarrow", ...), CurrentModifier; then the
// figure's KeyPressFcn. An edit box with the focus takes the key first (see focusControl).
void keyPress(Handle figure, const std::string& character, const std::string& key,
              Modifiers mods = {});
// The window got a new size or place (screen pixels): Position, then ResizeFcn.
void figureResized(Handle figure, const PixelRect& screenPixels);
// The user asked to close the window: CloseRequestFcn ('closereq' deletes the figure).
void closeRequest(Handle figure);

// Controls. A push button runs its Callback; a toggle button, radio button or check box flips
// its Value between Max and Min first. Disabled controls do nothing.
void controlActivated(Handle control);
// An edit box's text was committed: String, then Callback. A commit by the Return key gives the
// Callback event data whose Key is "return" (and Character "\r"); a commit because the box lost
// the focus gives none. Either way the box no longer has the keyboard focus.
void editCommitted(Handle control, const std::string& text, bool byReturn = false);

// uicontrol(h): gives an enabled control the keyboard focus of its window. The figure's
// CurrentObject becomes the control and the window system is told (ModelObserver::focusGiven).
// An edit box with the focus has its whole text selected and takes the keys typed at its window:
// characters replace the selection or are appended, "backspace" removes one, "return" commits
// the text; other keys (escape, function keys) still reach the figure's KeyPressFcn. The focus
// goes when the window is pressed elsewhere, another control is used or the text is committed.
void focusControl(Handle control);
// The control that has the keyboard focus in this window, or kRoot.
Handle focusedControl(Handle figure);
// Entries picked in a pop-up menu or list box (1-based): Value, then Callback. A double click
// in a list box sets the figure's SelectionType to "open" ("normal" otherwise).
void entriesPicked(Handle control, const std::vector<double>& entries, bool doubleClick = false);
// A slider moved: Value, then Callback.
void sliderMoved(Handle control, double value);
// A menu item or toolbar tool was chosen: a uimenu's Callback; a push tool's ClickedCallback;
// a toggle tool flips State, runs OnCallback or OffCallback, then ClickedCallback.
void menuActivated(Handle item);

}  // namespace calvian::hg
