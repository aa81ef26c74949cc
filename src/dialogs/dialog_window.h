#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/graphics/object_api.h"

// What the common dialogs share to build their windows: the screen in points, the factory
// control font, a dialog window with the runtime's dialog defaults, a scope that shows hidden
// handles, and the step that waits on a dialog.
namespace calvian::dialogs {

// The screen's width and height in points.
std::array<double, 2> screenSizePoints();

// The runtime's factory control font (root FactoryUIControlFontName / FactoryUIControlFontSize),
// as FontUnits, FontSize and FontName pairs in points.
hg::PropList factoryControlFont();
double factoryControlFontSize();

// A new window with the defaults of the runtime's dialog constructor (control background colour,
// no menu bar, no number in the title, not resizable, modal, handle visible to callbacks only,
// no integer handle), then the given pairs in order.
hg::Handle dialogWindow(const hg::PropList& props);

// The window's background colour as an RGB row.
val::Value windowColor(hg::Handle window);

// While it lives the root's ShowHiddenHandles is "on"; the old setting comes back at the end.
class ShowHiddenHandles {
 public:
  ShowHiddenHandles();
  ~ShowHiddenHandles();
  ShowHiddenHandles(const ShowHiddenHandles&) = delete;
  ShowHiddenHandles& operator=(const ShowHiddenHandles&) = delete;

 private:
  val::Value previous_;
};

// Whether the window is still open (a live figure among the root's children).
bool windowAlive(hg::Handle window);

// The window that asked for a dialog: the window named by the innermost AskedBy while it is
// shown, else the shown window whose callback is running, else the newest shown window other than
// the dialog; kRoot when there is none.
hg::Handle askingWindow(hg::Handle dialog);

// While it lives, the dialogs opened are asked for by this window: a dialog that acts on its
// buttons after its wait returns (in the callback that opened it) opens its messages over itself.
class AskedBy {
 public:
  explicit AskedBy(hg::Handle window);
  ~AskedBy();
  AskedBy(const AskedBy&) = delete;
  AskedBy& operator=(const AskedBy&) = delete;

 private:
  hg::Handle previous_;
};

// Shows a dialog window, as every dialog of the program opens: over the window that asked for it
// (kept as the application data "DialogOwner", which the window system keeps it above), centred
// on that window (on the screen when none did) and kept inside the screen, the keyboard focus in
// its first edit box, Return pressing its default button (kept as the application data
// "DefaultButton"; kRoot: none) and Escape doing what its close box does. A window shown already is
// placed again; one that keeps a place of its own (`place` false) stays there, brought inside the
// screen. Whether it was centred is kept as the application data "DialogCentred", so that the
// window system centres it on the asking window's whole frame, menus and toolbars included.
void showDialog(hg::Handle dialog, hg::Handle defaultButton = hg::kRoot, bool place = true);

// Runs `steps` (showing the dialog window and waiting on it). A failure on the way closes the
// window if it is still open; a wait the test script did not provide is then thrown on, any other
// failure ends the steps quietly, leaving the dialog unanswered.
void runDialog(hg::Handle window, const std::function<void()>& steps);

}  // namespace calvian::dialogs
