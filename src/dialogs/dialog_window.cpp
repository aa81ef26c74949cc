/*
 * Builds, places and shows the common dialog windows and answers their keys. A window made by
 * dialogWindow stays as created until showDialog records its default button and owner as
 * application data, hooks its keys, places it, makes it visible and gives an edit box the focus.
 * The key hooks look the default button up when a key is pressed, so a later showDialog call can
 * change it without hooking again. The scope classes swap a shared setting and put the old one
 * back when destroyed, so they have to nest.
 */
#include "dialogs/dialog_window.h"

#include <algorithm>
#include <cmath>

#include "dialogs/messages.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"

namespace calvian::dialogs {

using val::Value;

std::array<double, 2> screenSizePoints() {
  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  // ScreenSize is in pixels, so dividing by pixels per point gives points: at 1.25 pixels per
  // point, a width of 1600 pixels becomes 1280 points.
  const double perPoint = hg::pixelsPer(hg::Unit::Points);
  return {screen.number(2) / perPoint, screen.number(3) / perPoint};
}

double factoryControlFontSize() {
  return hg::get(hg::kRoot, "FactoryUicontrolFontSize").scalarValue();
}

hg::PropList factoryControlFont() {
  return {{"FontUnits", "points"},
          {"FontSize", factoryControlFontSize()},
          {"FontName", hg::get(hg::kRoot, "FactoryUicontrolFontName")}};
}

hg::Handle dialogWindow(const hg::PropList& props) {
  hg::PropList all = {{"Color", hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor")},
                      {"HandleVisibility", "callback"},
                      {"IntegerHandle", "off"},
                      {"InvertHardcopy", "off"},
                      {"MenuBar", "none"},
                      {"NumberTitle", "off"},
                      {"PaperPositionMode", "auto"},
                      {"Resize", "off"},
                      {"WindowStyle", "modal"}};
  // The caller's pairs go after the defaults, so a repeated name such as "WindowStyle" is set last
  // with the caller's value.
  all.insert(all.end(), props.begin(), props.end());
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot, all);
  // The row of the table of messages it shows; "" when it shows none.
  hg::setappdata(window, "MessageId", takeMessageId());
  return window;
}

Value windowColor(hg::Handle window) {
  return hg::get(window, "Color");
}

// The old setting is read in the initializer list, before the body turns it on; read afterwards,
// it would be "on" and the destructor would restore nothing.
ShowHiddenHandles::ShowHiddenHandles() : previous_(hg::get(hg::kRoot, "ShowHiddenHandles")) {
  hg::set(hg::kRoot, "ShowHiddenHandles", "on");
}

ShowHiddenHandles::~ShowHiddenHandles() {
  hg::set(hg::kRoot, "ShowHiddenHandles", previous_);
}

bool windowAlive(hg::Handle window) {
  // The type is asked only of a handle that still exists, so the order of the tests matters.
  return hg::ishandle(window) && window != hg::kRoot && hg::typeOf(window) == hg::Type::Figure;
}

namespace {

bool shownFigure(hg::Handle h) {
  return windowAlive(h) && hg::isVisible(h);
}

bool pressed(const Value& eventData, const char* key) {
  // Event data that is no struct, or has no Key field, counts as no key pressed.
  if (!eventData.isStruct()) return false;
  const Value* k = eventData.findField("Key");
  return k && k->isText(key);
}

// Presses the dialog's default button; false when it has none that can be pressed.
bool pressDefault(hg::Handle dialog) {
  if (!windowAlive(dialog) || !hg::isappdata(dialog, "DefaultButton")) return false;
  const hg::Handle button = hg::getappdata(dialog, "DefaultButton").scalarValue();
  // The button was stored when the dialog was shown and may since have been deleted, hidden or
  // disabled, so its state is tested at each press. A stored kRoot means the dialog has no default
  // button.
  if (button == hg::kRoot || !hg::ishandle(button) || !hg::isVisible(button) ||
      !hg::get(button, "Enable").isText("on"))
    return false;
  hg::controlActivated(button);
  return true;
}

bool oneLineEdit(hg::Handle h) {
  // An edit box takes several lines when Max - Min exceeds 1. Min 0 and Max 1 give a one-line box;
  // Min 0 and Max 2 give a multi-line one, where Return has to stay a line break.
  return hg::typeOf(h) == hg::Type::Uicontrol && hg::get(h, "Style").isText("edit") &&
         hg::get(h, "Max").scalarValue() - hg::get(h, "Min").scalarValue() <= 1;
}

// The dialog's edit boxes, top to bottom and left to right.
hg::Handles editBoxes(hg::Handle dialog) {
  hg::Handles boxes;
  for (hg::Handle h : hg::findall(dialog, hg::Query().type(hg::Type::Uicontrol)))
    if (hg::get(h, "Style").isText("edit")) boxes.push_back(h);
  std::stable_sort(boxes.begin(), boxes.end(), [](hg::Handle a, hg::Handle b) {
    const hg::PixelRect pa = hg::pixelPosition(a), pb = hg::pixelPosition(b);
    // y grows upwards, so y + h is the top edge and the larger one comes first. Tops at 200 and
    // 200.3 count as one row and are ordered by x; tops at 200 and 170 are separate rows.
    if (std::abs((pa.y + pa.h) - (pb.y + pb.h)) > 0.5) return pa.y + pa.h > pb.y + pb.h;
    return pa.x < pb.x;
  });
  return boxes;
}

// Centred on the asking window (or the screen) when `centre`, else where it stands; then moved
// inside the screen.
void placeDialog(hg::Handle dialog, bool centre) {
  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  const double screenW = screen.number(2), screenH = screen.number(3);
  const hg::PixelRect was = hg::pixelPosition(dialog);
  hg::PixelRect place = was;
  double cx = place.x + place.w / 2, cy = place.y + place.h / 2;
  if (centre) {
    cx = screenW / 2;
    cy = screenH / 2;
    // With no asking window the centre of the screen, set just above, stands.
    if (const hg::Handle asker = askingWindow(dialog); asker != hg::kRoot) {
      const hg::PixelRect a = hg::pixelPosition(asker);
      cx = a.x + a.w / 2;
      cy = a.y + a.h / 2;
    }
  }
  // On a screen 1000 wide, a dialog 400 wide centred on x = 950 would start at 750 and is pulled
  // back to 600; centred on x = 100 it would start at -100 and goes to 0. The inner max keeps the
  // upper bound from falling below 0 when the dialog is wider than the screen, which std::clamp
  // does not allow.
  place.x = std::round(std::clamp(cx - place.w / 2, 0.0, std::max(0.0, screenW - place.w)));
  place.y = std::round(std::clamp(cy - place.h / 2, 0.0, std::max(0.0, screenH - place.h)));
  // A remembered place inside the screen is kept exactly as it was stored.
  if (!centre && std::abs(place.x - was.x) < 0.5 && std::abs(place.y - was.y) < 0.5) return;
  hg::setPixelPosition(dialog, place);
}

// Return and Escape at the window, before what the window did with its keys.
void takeDialogKeys(hg::Handle dialog) {
  // The window's own key callback is captured before it is replaced, so the new one can still pass
  // keys on to it.
  const hg::Callback previous = hg::getCallback(dialog, "KeyPressFcn");
  hg::setCallback(dialog, "KeyPressFcn",
                  hg::Callback::bound(
                      [dialog, previous](const hg::CallContext& ctx) {
                        // Escape ends here: the close request may delete the window, so its former
                        // key callback is not run afterwards.
                        if (pressed(ctx.eventData, "escape")) {
                          hg::closeRequest(dialog);
                          return;
                        }
                        // Return is used up only when a default button was really pressed;
                        // otherwise it goes on to the window's former callback like any other key.
                        if (pressed(ctx.eventData, "return") && pressDefault(dialog)) return;
                        if (!previous.isEmpty())
                          hg::runCallbackValue(previous, dialog, ctx.eventData, "KeyPressFcn");
                      },
                      previous.text()));
  // Return in a one-line edit box ends its typing, then presses the default button.
  for (hg::Handle box : editBoxes(dialog)) {
    if (!oneLineEdit(box)) continue;
    const hg::Callback own = hg::getCallback(box, "Callback");
    hg::setCallback(box, "Callback",
                    hg::Callback::bound(
                        [dialog, own](const hg::CallContext& ctx) {
                          // The box's own callback runs first, so what it does with the typed text
                          // is done before the default button acts on it.
                          if (!own.isEmpty())
                            hg::runCallbackValue(own, ctx.object, ctx.eventData, "Callback");
                          // The box's callback may have closed the dialog by now; pressDefault
                          // tests that the window is alive before it reads anything from it.
                          if (pressed(ctx.eventData, "return")) pressDefault(dialog);
                        },
                        own.text()));
  }
}

}  // namespace

namespace {
// The one variable all AskedBy scopes share; kRoot means that no scope has named a window.
hg::Handle& askedBy() {
  static hg::Handle window = hg::kRoot;
  return window;
}
}  // namespace

AskedBy::AskedBy(hg::Handle window) : previous_(askedBy()) {
  askedBy() = window;
}

AskedBy::~AskedBy() {
  askedBy() = previous_;
}

hg::Handle askingWindow(hg::Handle dialog) {
  // A named window that is hidden, closed or the dialog itself is passed over, and the search goes
  // on with the running callback's window.
  if (const hg::Handle asker = askedBy(); asker != dialog && shownFigure(asker)) return asker;
  const hg::Handle caller = hg::gcbf();
  if (caller != dialog && shownFigure(caller)) return caller;
  for (hg::Handle h : hg::allChildren(hg::kRoot))
    if (h != dialog && shownFigure(h)) return h;
  return hg::kRoot;
}

void showDialog(hg::Handle dialog, hg::Handle defaultButton, bool place) {
  hg::setappdata(dialog, "DefaultButton", Value(defaultButton));
  // The owner is worked out before the dialog becomes visible and is renewed at each showing.
  hg::setappdata(dialog, "DialogOwner", Value(askingWindow(dialog)));
  hg::setappdata(dialog, "DialogCentred", Value::logical(place));
  // Hooking happens once per window. A second round would wrap the first hooks, and one Return in
  // an edit box could then press the default button twice. Edit boxes must therefore exist before
  // the first showing to get the Return hook.
  if (!hg::isappdata(dialog, "DialogKeys")) {
    takeDialogKeys(dialog);
    hg::setappdata(dialog, "DialogKeys", Value::logical(true));
  }
  // Placing comes before showing, so the window does not appear at its old place and then jump.
  placeDialog(dialog, place);
  hg::set(dialog, "Visible", "on");
  for (hg::Handle box : editBoxes(dialog)) {
    // Hidden and disabled boxes cannot take typing and are skipped; when no box is left, the focus
    // is not touched.
    if (hg::isVisible(box) && hg::get(box, "Enable").isText("on")) {
      hg::focusControl(box);
      break;
    }
  }
}

void runDialog(hg::Handle window, const std::function<void()>& steps) {
  try {
    steps();
  } catch (const hg::WaitNotScripted&) {
    // The steps may have closed the window before they failed, so it is deleted only while alive.
    if (windowAlive(window)) hg::deleteObject(window);
    throw;
  } catch (const std::exception&) {
    // The exception stops here and the caller sees a normal return, so it has to tell from its own
    // state whether the dialog was answered.
    if (windowAlive(window)) hg::deleteObject(window);
  }
}

}  // namespace calvian::dialogs
