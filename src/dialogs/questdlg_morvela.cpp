/*
 * Builds a modal question window, waits for the user and turns the way the wait ended into a
 * label. The window is created hidden at a provisional size, temporary controls measure the
 * buttons and the wrapped question, and only then are the final size and positions set. Callbacks
 * and the waiting code share state on the window itself: UserData says that the key press chose
 * the default, and the DefaultValid application data says whether the default names a button. The
 * key-press callback comes back through the dialog's own entry point with a marker text in place
 * of a question.
 */
#include "dialogs/questdlg_morvela.h"

#include <algorithm>

#include "dialogs/dialog_functions.h"
#include "dialogs/dialog_icons.h"
#include "dialogs/dialog_window.h"
#include "dialogs/textwrap.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// All these lengths are in points, like the Units of the window and of the controls placed with
// them.
constexpr double kDefOffset = 7;
constexpr double kIconWidth = 36, kIconHeight = 37;
constexpr double kDefBtnWidth = 40, kBtnHeight = 20;
constexpr double kBtnYOffset = kDefOffset;
constexpr int kWrapColumns = 75;
constexpr const char* kNoMatch = "Default string does not match any button string name.";

// The left edges of the buttons in a window of width f.
std::vector<double> buttonLefts(std::size_t count, double f, double w) {
  const double d = kDefOffset;
  // Neighbouring buttons are d apart. With f 200 and w 40, one button starts at 80, two at 56.5
  // and 103.5, three at 33, 80 and 127.
  switch (count) {
    case 1:
      return {(f - w) / 2};
    case 2:
      return {(f - d) / 2 - w, (f + d) / 2};
    case 3: {
      const double m = (f - w) / 2;
      return {m - d - w, m, m + w + d};
    }
    default: {
      // Reached for four buttons, since the caller refuses more than four and none. c is half the
      // window's width: with f 200 and w 40 the edges are 13, 60, 107 and 154.
      const double c = (f - w) / 2 + w / 2;
      return {c - d - 2 * w, c - w, c + d, c + w + 2 * d};
    }
  }
}

// Tries each label in one temporary button with the real font, so that all buttons can share the
// width of the widest. A label 50 points wide gives 58; one 20 wide leaves the minimum of 40.
double widestLabel(Handle fig, const std::vector<std::string>& buttons, const hg::PropList& font) {
  hg::PropList props = {{"Style", "pushbutton"}, {"Units", "points"}, {"String", " "}};
  props.insert(props.end(), font.begin(), font.end());
  const Handle measure = hg::create(hg::Type::Uicontrol, fig, props);
  double width = kDefBtnWidth;
  for (const std::string& label : buttons) {
    hg::set(measure, "String", label);
    width = std::max(width, hg::extentOf(measure)[2] + 8);
  }
  hg::deleteObject(measure);
  return width;
}

void drawQuestionIcon(Handle fig, double iconY) {
  const Handle ax =
      hg::create(hg::Type::Axes, fig,
                 {{"Units", "points"},
                  {"Position", Value::row({kDefOffset, iconY, kIconWidth, kIconHeight})},
                  {"NextPlot", "replace"},
                  {"Tag", "IconAxes"}});
  hg::set(fig, "NextPlot", "add");
  DialogIcon icon = standardDialogIcon("quest");
  const Value background = windowColor(fig);
  // The map is stored column by column with 256 rows, so indices 255, 511 and 767 are the red,
  // green and blue of its last colour. Giving that colour the window's background makes the icon's
  // pixels that use it blend into the window.
  for (std::size_t c = 0; c < 3; ++c) icon.map.setNumber(255 + c * 256, background.number(c));
  hg::create(hg::Type::Image, ax, {{"CData", icon.data}});
  hg::set(fig, "Colormap", icon.map);
  // The limits follow the image's size in pixels, and the reversed Y axis puts its first row at
  // the top.
  hg::set(ax, {{"XLim", Value::row({1, static_cast<double>(icon.data.cols())})},
               {"YLim", Value::row({1, static_cast<double>(icon.data.rows())})},
               {"Visible", "off"},
               {"YDir", "reverse"}});
}

// The question window, hidden, centred for the starting size.
Handle questionWindow(const std::string& title, const std::array<double, 2>& screen) {
  // The window is centred across the screen, with two thirds of the free height below it: on a
  // screen of 1000 by 800 points it starts at 405, 500. UserData 0 means that the default has not
  // been chosen by key; questdlgKeyPress changes it to 1. The KeyPressFcn text passes its marker
  // as the question, which the entry points hand to questdlgKeyPress.
  return dialogWindow(
      {{"Name", title},
       {"Pointer", "arrow"},
       {"Units", "points"},
       {"Position", Value::row({(screen[0] - 190) / 2, (screen[1] - 50) * 2 / 3, 190, 50})},
       {"KeyPressFcn", "questdlg #FigKeyPressFcn;"},
       {"UserData", 0.0},
       {"IntegerHandle", "off"},
       {"WindowStyle", "normal"},
       {"Visible", "off"},
       {"HandleVisibility", "callback"},
       {"NextPlot", "add"},
       {"Tag", title}});
}

// A new width and height; the lower-left corner stays.
void setSize(Handle fig, double width, double height) {
  const Value pos = hg::get(fig, "Position");
  hg::set(fig, "Position", Value::row({pos.number(0), pos.number(1), width, height}));
}

// The buttons in label order; the default is bold. Records on the window whether the default
// names a button.
std::vector<Handle> makeButtons(Handle fig, const std::vector<std::string>& labels,
                                const std::string& defaultButton, double btnWidth,
                                const hg::PropList& font) {
  bool defaultValid = false;
  std::vector<Handle> out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The left edge 0 is provisional; the caller places the buttons once the window's width is
    // known. The callback only ends the wait, and answerOf finds out from the current object which
    // button it was.
    hg::PropList props = {{"Style", "pushbutton"},
                          {"Units", "points"},
                          {"Position", Value::row({0, kBtnYOffset, btnWidth, kBtnHeight})},
                          {"String", labels[i]},
                          {"HorizontalAlignment", "center"},
                          {"Callback", "uiresume(gcf)"},
                          {"Tag", "Btn" + std::to_string(i + 1)}};
    props.insert(props.end(), font.begin(), font.end());
    // The match is exact, case included. If several labels equal the default, each of them is
    // bold.
    if (labels[i] == defaultButton) {
      props.emplace_back("FontWeight", "bold");
      defaultValid = true;
    }
    out.push_back(hg::create(hg::Type::Uicontrol, fig, props));
  }
  // questdlgKeyPress reads this flag and leaves the wait running when it is false.
  hg::setappdata(fig, "DefaultValid", Value::logical(defaultValid));
  if (!defaultValid) hg::consoleLine(kNoMatch);
  return out;
}

// The wrapped question and the size of its area in points, which the final layout is computed
// from.
struct Measured {
  std::vector<std::string> lines;
  double width = 0, height = 0;
};

// Wraps the question in a bold measuring control; the text area is at least `textWidth` wide.
Measured measureQuestion(Handle fig, const std::vector<std::string>& question, double textWidth,
                         const hg::PropList& font) {
  // The size is taken in bold, although drawQuestion draws with normal weight, so the reserved
  // area is the one the bold text needs.
  hg::PropList props = {{"Style", "text"},
                        {"Units", "points"},
                        {"Position", Value::row({43, 34, 0.95 * textWidth, 9})},
                        {"String", Value::cellRow({Value(" ")})},
                        {"Tag", "Question"},
                        {"HorizontalAlignment", "left"},
                        {"BackgroundColor", windowColor(fig)},
                        {"ForegroundColor", Value::row({0, 0, 0})}};
  props.insert(props.end(), font.begin(), font.end());
  props.emplace_back("FontWeight", "bold");
  const Handle measure = hg::create(hg::Type::Uicontrol, fig, props);
  const WrappedText wrapped = textwrap(measure, question, kWrapColumns);
  hg::deleteObject(measure);
  return {wrapped.lines, std::max(textWidth, wrapped.position[2] + 2), wrapped.position[3] + 2};
}

// The question as a text object in an invisible axes covering the window.
void drawQuestion(Handle fig, const std::vector<std::string>& lines, double x, double y,
                  const std::string& interpreter, const hg::PropList& font) {
  // A text object is used because it takes an Interpreter, which a text control does not. It needs
  // an axes as parent; this one fills the window, so that x and y in points count from the
  // window's lower-left corner.
  const Handle textAxes = hg::create(
      hg::Type::Axes, fig,
      {{"Units", "normalized"}, {"Position", Value::row({0, 0, 1, 1})}, {"Visible", "off"}});
  // With bottom alignment, y is the lower edge of the whole block of lines, as the layout computes
  // it.
  hg::PropList props = {{"Units", "points"},
                        {"Position", Value::row({x, y, 0})},
                        {"String", cellRowOf(lines)},
                        {"Color", Value::row({0, 0, 0})},
                        {"HorizontalAlignment", "left"},
                        {"VerticalAlignment", "bottom"},
                        {"Interpreter", interpreter},
                        {"Tag", "Question"}};
  props.insert(props.end(), font.begin(), font.end());
  props.emplace_back("FontWeight", "normal");
  hg::create(hg::Type::Text, textAxes, props);
}

// The answer once the wait is over; the window is deleted.
std::string answerOf(Handle fig, const std::string& defaultButton) {
  // The window's handle visibility is "callback" and this code runs outside a callback, so hidden
  // handles are shown while the answer is looked up.
  ShowHiddenHandles show;
  // A window deleted during the wait has no answer left to read; this is how closing it gives "".
  if (!windowAlive(fig)) return "";
  std::string answer;
  // Set only by questdlgKeyPress. It is tested first because after a key press the current object
  // need not be the default button.
  if (hg::get(fig, "UserData").isTrue()) {
    answer = defaultButton;
  } else {
    // With no button press the current object can be none at all (kRoot), or the text or the icon;
    // the answer then stays empty.
    const Handle pressed = hg::gco(fig);
    if (pressed != hg::kRoot && hg::typeOf(pressed) == hg::Type::Uicontrol)
      answer = hg::get(pressed, "String").str();
  }
  hg::deleteObject(fig);
  return answer;
}

}  // namespace

std::string questdlgMorvela(const TextList& question, const std::string& title,
                            const std::string& defaultButton) {
  return questdlgMorvela(question, title, {"Yes", "No", "Cancel"}, defaultButton);
}

std::string questdlgMorvela(const TextList& question, const std::string& title,
                            const std::vector<std::string>& buttons,
                            const std::string& defaultButton, const std::string& interpreter) {
  ensureDialogFunctions();
  // The window's key press arrives here as a question. It must be caught before the checks and
  // before a second window is created.
  if (!question.empty() && question[0] == "#FigKeyPressFcn") {
    questdlgKeyPress();
    return "";
  }
  // buttonLefts has positions for one to four buttons, so other counts must stop here.
  if (buttons.empty() || buttons.size() > 4) throw Error("QUESTDLG takes one to four buttons");
  const std::size_t count = buttons.size();
  const auto screen = screenSizePoints();
  const hg::PropList font = factoryControlFont();
  const Handle fig = questionWindow(title, screen);

  const double btnWidth = widestLabel(fig, buttons, font);
  // A first width to wrap the question in; the final one is computed below. Three buttons of 40
  // give 43 + 3 * 54 = 205, and one such button gives the minimum of 190.
  const double provisionalWidth =
      std::max(190.0, 43 + static_cast<double>(count) * (btnWidth + 2 * kDefOffset));
  setSize(fig, provisionalWidth, 50);
  const std::vector<Handle> buttonHandles =
      makeButtons(fig, buttons, defaultButton, btnWidth, font);
  // What remains for the text beside the icon: a provisional width of 205 leaves 119.
  const Measured m =
      measureQuestion(fig, question.texts(), provisionalWidth - kDefOffset - 43 - kIconWidth, font);

  // Final layout.
  const double textX = kDefOffset + kIconWidth + kDefOffset;
  // The wider of the button row and the icon with its text decides. Three buttons of 40 need 148
  // and a text area of 119 needs 50 + 119 + 7 = 176, so the window is 176 wide.
  const double figWidth =
      std::max(static_cast<double>(count) * (btnWidth + kDefOffset) + kDefOffset,
               textX + m.width + kDefOffset);
  double iconY, textY, figHeight;
  // Positions are built up from the bottom edge: margin, buttons, margin, then icon and text side
  // by side. The taller of the two sits on that line at 34 and the other is centred against it. A
  // text 17 high gives iconY 34, textY 44 and a window height of 78; a text 57 high gives textY
  // 34, iconY 44 and a height of 98.
  if (kIconHeight > m.height) {
    iconY = kDefOffset + kBtnHeight + kDefOffset;
    textY = iconY + (kIconHeight - m.height) / 2;
    figHeight = iconY + kIconHeight + kDefOffset;
  } else {
    textY = kDefOffset + kBtnHeight + kDefOffset;
    iconY = textY + (m.height - kIconHeight) / 2;
    figHeight = textY + m.height + kDefOffset;
  }
  setSize(fig, figWidth, figHeight);
  const std::vector<double> lefts = buttonLefts(count, figWidth, btnWidth);
  for (std::size_t i = 0; i < count; ++i)
    hg::set(buttonHandles[i], "Position",
            Value::row({lefts[i], kBtnYOffset, btnWidth, kBtnHeight}));
  drawQuestion(fig, m.lines, textX, textY, interpreter, font);
  drawQuestionIcon(fig, iconY);

  // Done after the last object is created, so that the icon and text axes are covered too. Code
  // that runs outside callbacks then does not find the dialog's objects as current ones.
  for (Handle h : hg::findall(fig)) hg::set(h, "HandleVisibility", "callback");
  hg::set(fig, "WindowStyle", "modal");
  // kRoot stands for no default button. When labels repeat, the last match is taken.
  Handle defaultHandle = hg::kRoot;
  for (std::size_t i = 0; i < count; ++i)
    if (buttons[i] == defaultButton) defaultHandle = buttonHandles[i];
  showDialog(fig, defaultHandle);
  hg::drawnow();
  // Returns after uiresume, from a button or the key press, and also when the window is deleted;
  // answerOf tells these cases apart.
  hg::uiwait(fig);
  return answerOf(fig, defaultButton);
}

// Maps the positional values to the typed call. From the third value on, the last one is the
// default and those between it and the title are labels. (q, t, "No") keeps Yes, No and Cancel
// with the default No; (q, t, "A", "B", "B") makes two buttons with B as the default.
std::string questdlgFromArgs(const std::vector<Value>& args) {
  if (args.empty()) throw Error("Too few arguments for QUESTDLG");
  if (args.size() > 7) throw Error("Too many input arguments.");
  const auto question = textsOf(args[0]);
  if (!question) throw Error("QUESTDLG: the question must be a text or a cell array of texts");
  if (!question->empty() && question->front() == "#FigKeyPressFcn") {
    questdlgKeyPress();
    return "";
  }
  auto text = [](const Value& v) {
    // An empty value of any type passes this check, not only a text.
    if (!v.isChar() && !v.isEmpty()) throw Error("QUESTDLG: expected a text");
    return v.str();
  };
  const std::string title = args.size() >= 2 ? text(args[1]) : " ";
  std::vector<std::string> buttons{"Yes", "No", "Cancel"};
  std::string defaultButton = "Yes";
  std::string interpreter = "none";
  if (args.size() >= 3) {
    const Value& d = args.back();
    // A record in the last place carries the interpreter along with the default; a plain text
    // leaves the interpreter at "none".
    if (d.isStruct()) {
      interpreter = d.field("Interpreter").str();
      defaultButton = d.field("Default").str();
    } else {
      defaultButton = text(d);
    }
  }
  if (args.size() >= 4) {
    buttons.clear();
    // The loop stops before the last value, which is the default. The limit of seven values thus
    // leaves room for exactly four labels.
    for (std::size_t i = 2; i + 1 < args.size(); ++i) buttons.push_back(text(args[i]));
  }
  return questdlgMorvela(*question, title, buttons, defaultButton, interpreter);
}

void questdlgKeyPress() {
  const Handle f = hg::currentFigure();
  if (f == hg::kRoot) return;
  const std::string c = hg::get(f, "CurrentCharacter").str();
  // Keys other than Space and Return are ignored, as are keys that produce no character.
  if (c.empty() || (c[0] != ' ' && c[0] != '\r')) return;
  if (!hg::getappdata(f, "DefaultValid").isTrue()) {
    hg::consoleLine(kNoMatch);
    return;
  }
  // UserData must be set before the wait is ended, because answerOf reads it as soon as uiwait
  // returns.
  hg::set(f, "UserData", 1.0);
  hg::uiresume(f);
}

std::string questdlgMorvela(MessageId id, const TextList& question, const std::string& title,
                            const std::vector<std::string>& buttons,
                            const std::string& defaultButton) {
  // A named object, so that it lives until the nested call has returned.
  AsMessage as(id, MessageKind::Question);
  return questdlgMorvela(question, title, buttons, defaultButton);
}

}  // namespace calvian::dialogs
