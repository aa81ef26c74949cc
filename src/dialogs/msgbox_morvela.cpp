/*
 * Builds the message box from a MsgboxArgs, which the typed calls fill directly and msgboxFromArgs
 * decodes from a list of values. The layout is worked out twice: startingLayout gives provisional
 * sizes, measureMessage enlarges the text area after wrapping, and finishLayout places everything
 * around the result. The window has to exist before the measuring, because the measuring control
 * is created inside it. Key presses come back as a call whose message is "#FigKeyPressFcn" and end
 * in msgboxKeyPress.
 */
#include "dialogs/msgbox_morvela.h"

#include <algorithm>

#include "dialogs/dialog_functions.h"
#include "dialogs/dialog_icons.h"
#include "dialogs/dialog_window.h"
#include "dialogs/messages.h"
#include "dialogs/textwrap.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/units.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/texts.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// Margin in points between the window's edges, the button, the icon and the text.
constexpr double kMsgOff = 7;
constexpr double kOkWidth = 40, kOkHeight = 20;
constexpr int kWrapColumns = 75;

bool isIconKind(const std::string& icon) {
  return icon == "none" || icon == "help" || icon == "warn" || icon == "error" ||
         icon == "custom" || icon == "info";
}

std::string textArgument(const Value& v, const char* what) {
  if (!v.isChar() && !v.isEmpty())
    throw Error(std::string("MSGBOX: the ") + what + " must be a text");
  return v.str();
}

// Finds the open boxes of a title; keeps the first and deletes the others.
Handle reusableBox(const std::string& tag, const std::string& title) {
  std::vector<Handle> found;
  {
    // Finished boxes have HandleVisibility "callback", so an ordinary search could miss them. The
    // inner block ends this setting before any box is deleted.
    ShowHiddenHandles show;
    for (Handle h : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).tag(tag).depth(1)))
      if (hg::get(h, "Name").str() == title) found.push_back(h);
  }
  // The root stands for "no box found", since a figure's handle is never the root.
  if (found.empty()) return hg::kRoot;
  // The list is not empty here, so begin() + 1 is valid; with a single box the range is empty and
  // nothing is deleted.
  hg::deleteObjects(hg::Handles(found.begin() + 1, found.end()));
  return found.front();
}

// The picture and colour table of the icon, the background row set to the window colour.
DialogIcon iconFor(const std::string& icon, const MsgboxArgs& a, const Value& background) {
  if (icon == "custom") return {a.iconData, a.iconCMap};
  DialogIcon di = standardDialogIcon(icon);
  // backgroundRow counts from 1, the colour table's elements from 0.
  const auto row = static_cast<std::size_t>(backgroundRow(icon) - 1);
  // The table is stored column after column: in one of 16 rows, row index 2 has its red, green and
  // blue at elements 2, 18 and 34.
  for (std::size_t c = 0; c < 3; ++c)
    di.map.setNumber(row + c * di.map.rows(), background.number(c));
  return di;
}

void drawIcon(Handle fig, const DialogIcon& icon, const hg::PropList& box) {
  hg::PropList axesProps = {{"Units", "points"}, {"Tag", "IconAxes"}, {"HandleVisibility", "on"}};
  axesProps.insert(axesProps.end(), box.begin(), box.end());
  const Handle ax = hg::create(hg::Type::Axes, fig, axesProps);
  hg::create(hg::Type::Image, ax, {{"CData", icon.data}});
  hg::set(fig, "Colormap", icon.map);
  // A colour picture is rows x columns x 3: its width is its second dimension.
  const double cols = static_cast<double>(icon.data.dims().size() > 1 ? icon.data.dims()[1] : 0),
               rows = static_cast<double>(icon.data.rows());
  // Pixel centres lie at whole numbers, so the limits reach half a pixel further: 32 columns give
  // 0.5 to 32.5 and no edge pixel is cut. The reversed Y axis puts the first row at the top. The
  // axes stay reachable until the picture is in and are hidden from outside callbacks only now.
  hg::set(ax, {{"XLim", Value::row({0.5, cols + 0.5})},
               {"YLim", Value::row({0.5, rows + 0.5})},
               {"Visible", "off"},
               {"YDir", "reverse"},
               {"HandleVisibility", "callback"}});
}

// The box's layout in points, from the starting sizes to the final ones.
struct BoxLayout {
  bool hasIcon = false;
  double iconWidth = 38, iconHeight = 38;
  double figWidth = 125, figHeight = 50;
  double okX = 0, okY = kMsgOff;
  double msgTxtX = kMsgOff, msgTxtY = 0, msgTxtWidth = 0, msgTxtHeight = 0;
  double iconX = kMsgOff, iconY = 0;
};

// Without an icon this gives a window of 125 x 50 with the text area at height 34, 111 wide and 9
// high. A standard icon gives a width of 190 + 38 = 228 and a text width of 228 - 14 - 38 = 176.
BoxLayout startingLayout(const std::string& icon, const Value& iconData) {
  BoxLayout L;
  L.hasIcon = icon != "none";
  if (icon == "custom") {
    // The picture at its own size, one screen pixel per picture pixel; a colour picture is
    // rows x columns x 3.
    const double perPoint = hg::pixelsPer(hg::Unit::Points);
    // Pixels become points: at 96 pixels per inch a point is 4/3 pixel, so 64 columns give a width
    // of 48.
    L.iconWidth =
        static_cast<double>(iconData.dims().size() > 1 ? iconData.dims()[1] : 0) / perPoint;
    L.iconHeight = static_cast<double>(iconData.rows()) / perPoint;
  }
  L.figWidth = L.hasIcon ? 190 + L.iconWidth : 125;
  L.msgTxtWidth = L.figWidth - 2 * kMsgOff - (L.hasIcon ? L.iconWidth : 0);
  // The icon height counts even without an icon; its default of 38 then gives the starting height
  // of 50.
  L.figHeight = L.iconHeight + 12;
  L.okX = (L.figWidth - kOkWidth) / 2;
  L.msgTxtY = kMsgOff + L.okY + kOkHeight;
  L.msgTxtHeight = L.figHeight - kMsgOff - L.msgTxtY;
  L.iconX = L.msgTxtX;
  L.iconY = L.figHeight - kMsgOff - L.iconHeight;
  return L;
}

// The final layout once the text is measured.
void finishLayout(BoxLayout& L) {
  if (L.hasIcon) {
    // The text moves to the right of the icon: 7 + 38 + 7 = 52, and a text width of 176 makes the
    // window 52 + 176 + 7 = 235 wide.
    L.msgTxtX = L.iconX + L.iconWidth + kMsgOff;
    L.figWidth = L.msgTxtX + L.msgTxtWidth + kMsgOff;
    // The taller of icon and text sets the window's height and the other is centred beside it.
    // With an icon of 38 and a text of 20, the icon sits at 34, the text at 43 and the height is
    // 79. With a text of 60, the text sits at 34, the icon at 45 and the height is 101.
    if (L.iconHeight > L.msgTxtHeight) {
      L.iconY = L.okY + kOkHeight + kMsgOff;
      L.msgTxtY = L.iconY + (L.iconHeight - L.msgTxtHeight) / 2;
      L.figHeight = L.iconY + L.iconHeight + kMsgOff;
    } else {
      L.msgTxtY = L.okY + kOkHeight + kMsgOff;
      L.iconY = L.msgTxtY + (L.msgTxtHeight - L.iconHeight) / 2;
      L.figHeight = L.msgTxtY + L.msgTxtHeight + kMsgOff;
    }
  } else {
    L.figWidth = L.msgTxtWidth + 2 * kMsgOff;
    L.msgTxtY = L.okY + kOkHeight + kMsgOff;
    L.figHeight = L.msgTxtY + L.msgTxtHeight + kMsgOff;
  }
  // The button is centred last because it depends on the final width; a width of 235 puts it at
  // 97.5.
  L.okX = (L.figWidth - kOkWidth) / 2;
}

// The open box of the title emptied for reuse (modes "modal" and "replace"), or a new window.
Handle boxWindow(const std::string& title, const std::string& mode, const BoxLayout& L) {
  const std::string tag = msgboxTag(title);
  const std::string windowStyle = mode == "modal" ? "modal" : "normal";
  // Just "non-modal" skips the search; every other mode reuses an open box of this title, and the
  // search also deletes its duplicates.
  const Handle reused = mode == "non-modal" ? hg::kRoot : reusableBox(tag, title);
  if (reused != hg::kRoot) {
    const Value pos = hg::get(reused, "Position");
    hg::set(reused, "Position",
            Value::row({pos.number(0), pos.number(1), L.figWidth, L.figHeight}));
    // The old button, text and icon must go, or the new contents would be drawn over them. The
    // window itself survives, so handles to it stay valid.
    hg::deleteObjects(hg::allChildren(reused));
    // The OK button deletes the root's CurrentFigure, so the reused window has to become the
    // current one.
    hg::set(hg::kRoot, "CurrentFigure", reused);
    hg::set(reused, {{"WindowStyle", windowStyle}, {"HandleVisibility", "on"}});
    // Replaces the name left by the box's previous use; with no row pending it becomes "".
    hg::setappdata(reused, "MessageId", takeMessageId());
    return reused;
  }
  // The window starts hidden because its size is provisional until finishLayout has run. The word
  // after "msgbox" in KeyPressFcn is the one msgboxFromArgs looks for in its first value.
  return dialogWindow({{"Name", title},
                       {"Pointer", "arrow"},
                       {"Units", "points"},
                       {"Position", Value::row({0, 0, L.figWidth, L.figHeight})},
                       {"Visible", "off"},
                       {"KeyPressFcn", "msgbox #FigKeyPressFcn"},
                       {"WindowStyle", windowStyle},
                       {"HandleVisibility", "callback"},
                       {"ToolBar", "none"},
                       {"Tag", tag}});
}

Handle okButton(Handle fig, const BoxLayout& L, const hg::PropList& font) {
  hg::PropList props = {{"Style", "pushbutton"},
                        {"Units", "points"},
                        {"Position", Value::row({L.okX, L.okY, kOkWidth, kOkHeight})},
                        {"String", texto("Aceptar")},
                        {"HorizontalAlignment", "center"},
                        {"Callback", "delete(get(0,'CurrentFigure'))"},
                        {"Tag", "OKButton"}};
  // The button, the measuring control and the drawn text share one font list, which keeps the
  // measured size valid for the text that is drawn.
  props.insert(props.end(), font.begin(), font.end());
  return hg::create(hg::Type::Uicontrol, fig, props);
}

// Wraps the message in a measuring control and widens the text area to what it needs.
WrappedText measureMessage(Handle fig, const std::vector<std::string>& message, BoxLayout& L,
                           const Value& background, const hg::PropList& font) {
  hg::PropList props = {
      {"Style", "text"},
      {"Units", "points"},
      {"Position", Value::row({L.msgTxtX, L.msgTxtY, L.msgTxtWidth, L.msgTxtHeight})},
      {"String", " "},
      {"Tag", "MessageBox"},
      {"HorizontalAlignment", "left"},
      {"BackgroundColor", background},
      {"ForegroundColor", Value::row({0, 0, 0})}};
  props.insert(props.end(), font.begin(), font.end());
  const Handle measure = hg::create(hg::Type::Uicontrol, fig, props);
  // The control serves for measuring alone; drawMessage later draws the wrapped lines as a text
  // object, which can apply an interpreter.
  const WrappedText wrapped = textwrap(measure, message, kWrapColumns);
  // The text area can grow but not shrink: from a starting width of 176, a wrapped width of 150
  // leaves 176 and one of 240 gives 240. This has to happen before finishLayout, which reads both
  // sizes.
  L.msgTxtWidth = std::max(L.msgTxtWidth, wrapped.position[2]);
  L.msgTxtHeight = std::max(L.msgTxtHeight, wrapped.position[3]);
  hg::deleteObject(measure);
  return wrapped;
}

// The message as a text object in an invisible axes covering the window.
void drawMessage(Handle fig, const std::vector<std::string>& lines, const BoxLayout& L,
                 const std::string& interpreter, const hg::PropList& font) {
  // The axes fill the window, so text positions in points count from the window's lower left
  // corner, as those in BoxLayout do.
  const Handle textAxes = hg::create(
      hg::Type::Axes, fig,
      {{"Units", "normalized"}, {"Position", Value::row({0, 0, 1, 1})}, {"Visible", "off"}});
  // With bottom alignment the position marks the lower edge of the text block, which sits 5 points
  // above the bottom of the text area.
  hg::PropList props = {{"Units", "points"},
                        {"Position", Value::row({L.msgTxtX, L.msgTxtY + 5, 0})},
                        {"String", cellRowOf(lines)},
                        {"Color", Value::row({0, 0, 0})},
                        {"HorizontalAlignment", "left"},
                        {"VerticalAlignment", "bottom"},
                        {"HandleVisibility", "callback"},
                        {"Interpreter", interpreter},
                        {"Tag", "MessageBox"}};
  props.insert(props.end(), font.begin(), font.end());
  hg::create(hg::Type::Text, textAxes, props);
}

}  // namespace

std::string msgboxTag(const std::string& title) {
  return "Msgbox_" + title;
}

hg::Handle msgboxMorvela(const TextList& message, const std::string& title, const std::string& icon,
                         const CreateMode& mode) {
  MsgboxArgs a;
  a.message = message.texts();
  a.title = title;
  a.icon = icon;
  a.mode = mode;
  return showMessageBox(a);
}

hg::Handle msgboxMorvela(const TextList& message, const std::string& title, const std::string& icon,
                         const Value& iconData, const Value& iconCMap, const CreateMode& mode) {
  MsgboxArgs a;
  a.message = message.texts();
  a.title = title;
  a.icon = icon;
  a.iconData = iconData;
  a.iconCMap = iconCMap;
  a.mode = mode;
  return showMessageBox(a);
}

MsgboxArgs decodeMsgboxArgs(const std::vector<Value>& args) {
  const std::size_t n = args.size();
  if (n < 1) throw Error("Not enough input arguments.");
  if (n > 6) throw Error("Too many input arguments.");
  MsgboxArgs a;
  const auto texts = textsOf(args[0]);
  if (!texts) throw Error("MSGBOX: the message must be a text or a cell array of texts");
  a.message = *texts;
  switch (n) {
    case 2:
      // With two values a create mode wins over a title: "modal" as second value sets the mode and
      // leaves the title " ". With three or more values the second one is always the title.
      if (auto m = createModeOf(args[1])) {
        a.mode = *m;
      } else {
        a.title = textArgument(args[1], "title");
      }
      break;
    case 3:
      a.title = textArgument(args[1], "title");
      if (auto m = createModeOf(args[2])) {
        a.mode = *m;
      } else {
        a.icon = textArgument(args[2], "icon");
      }
      break;
    case 4:
      a.title = textArgument(args[1], "title");
      a.icon = textArgument(args[2], "icon");
      a.mode = createModeOf(args[3]).value_or(CreateMode());
      break;
    case 5:
      a.title = textArgument(args[1], "title");
      a.icon = textArgument(args[2], "icon");
      if (createModeOf(args[4]))
        throw Error("A Colormap must be specified when calling MSGBOX with 5 input arguments.");
      a.iconData = args[3];
      a.iconCMap = args[4];
      // The comparison ignores case, so "Custom" passes here and is lowered later in
      // showMessageBox.
      if (hg::lowerAscii(a.icon) != "custom") {
        hg::consoleLine("Icon must be 'custom' when specifying icon data in MSGBOX");
        a.icon = "custom";
      }
      break;
    case 6:
      a.title = textArgument(args[1], "title");
      a.icon = textArgument(args[2], "icon");
      // Unlike the form with five values, the icon word is kept here: with "warn" the standard
      // picture is shown and this data goes unused.
      a.iconData = args[3];
      a.iconCMap = args[4];
      a.mode = createModeOf(args[5]).value_or(CreateMode());
      break;
    default:
      break;
  }
  return a;
}

hg::Handle msgboxFromArgs(const std::vector<Value>& args) {
  if (!args.empty()) {
    const auto texts = textsOf(args[0]);
    // The key-press call is caught before decoding and returns the root, since no box is made. The
    // two tests before front() cover a value that is no text and an empty list. An empty argument
    // list falls through to decodeMsgboxArgs, which throws.
    if (texts && !texts->empty() && texts->front() == "#FigKeyPressFcn") {
      msgboxKeyPress();
      return hg::kRoot;
    }
  }
  return showMessageBox(decodeMsgboxArgs(args));
}

void msgboxKeyPress() {
  const Handle f = hg::currentFigure();
  // The root as current figure means that no window is open, so there is nothing to close.
  if (f == hg::kRoot) return;
  const std::string c = hg::get(f, "CurrentCharacter").str();
  // The empty test protects c[0] when no character is recorded; '\r' is the Enter key.
  if (!c.empty() && (c[0] == ' ' || c[0] == '\r')) hg::deleteObject(f);
}

hg::Handle showMessageBox(const MsgboxArgs& a) {
  ensureDialogFunctions();
  // Typed calls do not pass through msgboxFromArgs, so the key-press word is recognised here too.
  if (!a.message.empty() && a.message.front() == "#FigKeyPressFcn") {
    msgboxKeyPress();
    return hg::kRoot;
  }
  bool invalidMode = false;
  const std::string mode = a.mode.resolved(&invalidMode);
  // A wrong mode or icon word only prints a line on the console; the box is still shown.
  if (invalidMode) hg::consoleLine("Invalid string for CreateMode in MSGBOX.");
  std::string icon = hg::lowerAscii(a.icon);
  if (!isIconKind(icon)) {
    hg::consoleLine("Invalid string for Icon in MSGBOX.");
    icon = "none";
  }
  // A custom icon without a picture has nothing to show.
  if (icon == "custom" && a.iconData.isEmpty()) icon = "none";

  BoxLayout L = startingLayout(icon, a.iconData);
  // The order matters from here: the window is needed for its colour and for the measuring
  // control, and the final positions exist only after finishLayout. The button is therefore made
  // at a provisional place and moved below.
  const Handle fig = boxWindow(a.title, mode, L);
  const Value background = windowColor(fig);
  const hg::PropList font = factoryControlFont();
  const Handle ok = okButton(fig, L, font);
  const WrappedText wrapped = measureMessage(fig, a.message, L, background, font);
  finishLayout(L);

  hg::set(fig, "Position", Value::row({0, 0, L.figWidth, L.figHeight}));
  hg::set(ok, "Position", Value::row({L.okX, L.okY, kOkWidth, kOkHeight}));
  drawMessage(fig, wrapped.lines, L, a.mode.interpreter, font);
  if (L.hasIcon) {
    drawIcon(fig, iconFor(icon, a, background),
             {{"Position", Value::row({L.iconX, L.iconY, L.iconWidth, L.iconHeight})}});
  }
  // A reused window was opened to full visibility by boxWindow while it was refilled; this hides
  // its handle again outside callbacks.
  hg::set(fig, "HandleVisibility", "callback");
  showDialog(fig, ok);
  hg::drawnow();
  return fig;
}

// A row of another kind than Message throws before a window is made. The name stays pending until
// the box has been built.
hg::Handle msgboxMorvela(MessageId id, const TextList& message, const std::string& title,
                         const std::string& icon, const Value& iconData, const Value& iconCMap,
                         const CreateMode& mode) {
  AsMessage as(id, MessageKind::Message);
  return msgboxMorvela(message, title, icon, iconData, iconCMap, mode);
}

}  // namespace calvian::dialogs
