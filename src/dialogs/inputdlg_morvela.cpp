/*
 * Shows a modal or resizable window of prompts and edit boxes and returns what was typed. Both
 * entry forms, the typed one and the one taking a list of values, bring their arguments into a
 * Request and pass it to run(), which builds the window, waits, and reads the boxes back by tag.
 * The buttons and run() communicate through the window's UserData. Layout goes in a fixed order:
 * the wrapped prompts give the heights, the heights give the positions, and the drawn boxes and
 * prompts give the width that the buttons need.
 */
#include "dialogs/inputdlg_morvela.h"

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_window.h"
#include "dialogs/textwrap.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// Lengths here are in points, the unit in which the controls are laid out.
constexpr double kDefOffset = 5;
constexpr double kBtnWidth = 50, kBtnHeight = 20;
constexpr double kFigWidth = 300;
constexpr int kWrapColumns = 80;

// numLines and defAns are indexed by prompt number during layout, so both must cover every prompt
// before run() is called.
struct Request {
  std::vector<std::string> prompts;
  std::string title = " ";
  std::vector<std::vector<double>> numLines;  // normal form
  Value defAns;                               // a cell, one element per prompt
  InputdlgResize resize;
};

// The outcome of the dialog: the boxes' Strings after OK, nothing otherwise.
struct Outcome {
  // Tells OK from a dismissed window; inputdlgFromArgs() relies on it to choose between the cell
  // of answers and the 0 x 0 cell.
  bool ok = false;
  std::vector<Value> answers;
};

// Adds up the three colour components as the distance from black and picks white text below 1. A
// dark grey of 0.3 each gives 0.9 and so white; a light grey of 0.9 each gives 2.7 and so black.
Value promptColor(const Value& figColor) {
  double distance = 0;
  for (std::size_t c = 0; c < 3; ++c) distance += std::fabs(0 - figColor.number(c));
  return distance < 1 ? Value::row({1, 1, 1}) : Value::row({0, 0, 0});
}

// The look shared by the window's objects.
struct Look {
  Value figColor;
  Value foreground;
  double fontSize = 8;
};

// Wraps every prompt in an invisible measuring control.
std::vector<WrappedText> measurePrompts(Handle fig, const Request& r, const Look& look) {
  // Rows of the normal form all have the same length, so the first one tells whether widths were
  // given.
  const bool twoColumns = r.numLines.front().size() == 2;
  const Handle measure = hg::create(
      hg::Type::Uicontrol, fig,
      {{"Style", "text"},
       {"Visible", "off"},
       {"Units", "points"},
       {"FontSize", look.fontSize},
       {"Position",
        Value::row({kDefOffset, kDefOffset, 0.96 * (kFigWidth - 2 * kDefOffset), kBtnHeight})},
       {"String", ""}});
  std::vector<WrappedText> wrapped;
  for (std::size_t n = 0; n < r.prompts.size(); ++n) {
    const int columns = twoColumns ? static_cast<int>(r.numLines[n][1]) : kWrapColumns;
    wrapped.push_back(textwrap(measure, {r.prompts[n]}, columns));
  }
  // The measuring control is a child of the window and must go before the layout is finished, or
  // it would stay among the window's objects.
  hg::deleteObject(measure);
  return wrapped;
}

// Heights and bottom edges, from the top of the window down.
struct Rows {
  double figHeight = 0;
  std::vector<double> promptY, editY, editHeight;
};

// Works in two passes, because the first prompt hangs from the top edge and the total height must
// be known first. With one prompt 12 high and a one-line box, the height is 3 * 5 + 20 + 16 + 12 =
// 63; the prompt sits at 63 - 5 - 12 = 46 and the box at 46 - 16 = 30. The buttons end at 25,
// which leaves a gap of 5.
Rows stackRows(const Request& r, const std::vector<WrappedText>& wrapped) {
  const std::size_t numQuest = r.prompts.size();
  // The first prompt's line height serves for all boxes. The lower bound of 1 avoids a division by
  // zero when wrapping yields no lines.
  const double lineHeight = wrapped[0].position[3] /
                            static_cast<double>(std::max<std::size_t>(wrapped[0].lines.size(), 1));
  Rows rows;
  rows.figHeight = static_cast<double>(numQuest + 2) * kDefOffset + kBtnHeight;
  for (std::size_t n = 0; n < numQuest; ++n) {
    const double lines = r.numLines[n][0];
    // A one-line box gets 4 points extra; taller boxes are exact multiples of the line height.
    rows.editHeight.push_back(lineHeight * lines + (lines == 1 ? 4 : 0));
    rows.figHeight += rows.editHeight[n] + wrapped[n].position[3];
  }
  for (std::size_t n = 0; n < numQuest; ++n) {
    // Each later prompt hangs below the box before it, so editY[n - 1] must already be filled in.
    rows.promptY.push_back(n == 0 ? rows.figHeight - kDefOffset - wrapped[0].position[3]
                                  : rows.editY[n - 1] - wrapped[n].position[3] - kDefOffset);
    rows.editY.push_back(rows.promptY[n] - rows.editHeight[n]);
  }
  return rows;
}

// The prompts and their edit boxes; returns the window width they need. A default that is not a
// text deletes the window and throws.
double addPromptsAndBoxes(Handle fig, const Request& r, const std::vector<WrappedText>& wrapped,
                          const Rows& rows, const Look& look) {
  const bool twoColumns = r.numLines.front().size() == 2;
  const double txtWidth = kFigWidth - 2 * kDefOffset;
  const Handle textAxes = hg::create(
      hg::Type::Axes, fig,
      {{"Units", "normalized"}, {"Position", Value::row({0, 0, 1, 1})}, {"Visible", "off"}});
  double figWidth = 1;
  hg::Handles prompts, singleColumnBoxes;
  for (std::size_t n = 0; n < r.prompts.size(); ++n) {
    const Value& def = r.defAns.cellAt(n);
    if (!def.isChar()) {
      hg::deleteObject(fig);
      throw Error("Default answers must be strings in INPUTDLG.");
    }
    const std::string number = std::to_string(n + 1);
    prompts.push_back(hg::create(hg::Type::Text, textAxes,
                                 {{"Units", "points"},
                                  {"Position", Value::row({kDefOffset, rows.promptY[n], 0})},
                                  {"HorizontalAlignment", "left"},
                                  {"VerticalAlignment", "bottom"},
                                  {"Color", look.foreground},
                                  {"Interpreter", r.resize.interpreter},
                                  {"FontSize", look.fontSize},
                                  {"String", cellRowOf(wrapped[n].lines)},
                                  {"HandleVisibility", "callback"},
                                  {"Tag", "Prompt" + number}}));
    const Handle edit = hg::create(
        hg::Type::Uicontrol, fig,
        {{"Style", "edit"},
         {"Units", "points"},
         {"Position", Value::row({kDefOffset, rows.editY[n], txtWidth, rows.editHeight[n]})},
         {"HorizontalAlignment", "left"},
         {"BackgroundColor", Value::row({1, 1, 1})},
         {"ForegroundColor", look.foreground},
         {"FontSize", look.fontSize},
         {"Max", r.numLines[n][0]},
         {"String", def},
         {"HandleVisibility", "callback"},
         {"Tag", "Edit" + number}});
    if (twoColumns) {
      // As wide as a row of that many letters "x".
      const auto columns = static_cast<std::size_t>(std::max(0.0, r.numLines[n][1]));
      // The extent is measured from the String the box holds, so the letters are put in only for
      // measuring and the default text is put back afterwards. A negative column count is measured
      // as an empty text.
      hg::set(edit, "String", std::string(columns, 'x'));
      const double width = hg::extentOf(edit)[2];
      hg::set(edit, "Position", Value::row({kDefOffset, rows.editY[n], width, rows.editHeight[n]}));
      hg::set(edit, "String", def);
      figWidth = std::max(figWidth, width + 2 * kDefOffset);
    } else {
      // With the present constants this is 290 + 10 = 300; the 175 matters only if kFigWidth is
      // made much smaller.
      figWidth = std::max(175.0, txtWidth + 2 * kDefOffset);
      singleColumnBoxes.push_back(edit);
    }
  }
  // No prompt is cut off: the window is as wide as the widest prompt as drawn, and full-width
  // boxes follow it.
  double promptWidth = 0;
  for (Handle p : prompts) promptWidth = std::max(promptWidth, hg::extentOf(p)[2]);
  if (promptWidth + 2 * kDefOffset > figWidth) {
    figWidth = promptWidth + 2 * kDefOffset;
    // Boxes with a width of their own are not in this list and keep it; only full-width boxes are
    // stretched or narrowed to the prompts.
    for (Handle edit : singleColumnBoxes) {
      Value pos = hg::get(edit, "Position");
      pos.setNumber(2, promptWidth);
      hg::set(edit, "Position", pos);
    }
  }
  // Leaves room for both buttons. At the minimum of 2 * 55 + 5 = 115, OK starts at 5 and Cancel at
  // 60, ending at 110 with the same margin on the right.
  return std::max(figWidth, 2 * (kBtnWidth + kDefOffset) + kDefOffset);
}

// The OK and Cancel buttons; returns OK.
Handle addButtons(Handle fig, double figWidth, const Look& look) {
  auto button = [&](const char* tag, const char* key, double x, const char* callback) {
    return hg::create(hg::Type::Uicontrol, fig,
                      {{"Style", "pushbutton"},
                       {"Units", "points"},
                       {"Position", Value::row({x, kDefOffset, kBtnWidth, kBtnHeight})},
                       {"String", texto(key)},
                       {"HorizontalAlignment", "center"},
                       {"BackgroundColor", look.figColor},
                       {"ForegroundColor", look.foreground},
                       {"FontSize", look.fontSize},
                       {"Callback", callback},
                       {"HandleVisibility", "callback"},
                       {"Tag", tag}});
  };
  // The callback records the choice in UserData before uiresume ends the wait, since run() reads
  // it as soon as the wait is over. The text 'OK' must match the one tested there.
  const Handle ok = button("OK", "MENUAPROBAR", figWidth - 2 * kBtnWidth - 2 * kDefOffset,
                           "set(gcbf,'UserData','OK');uiresume");
  button("Cancel", "MENUCANCELAR", figWidth - kBtnWidth - kDefOffset,
         "set(gcbf,'UserData','Cancel');uiresume");
  return ok;
}

// Lays out the window and its controls; returns the window, shown.
Handle buildWindow(const Request& r) {
  Look look;
  look.figColor = hg::get(hg::kRoot, "DefaultUicontrolBackgroundColor");
  look.foreground = promptColor(look.figColor);
  look.fontSize = factoryControlFontSize();
  // A resizable window is given the normal style whatever style the record asked for.
  const std::string windowStyle = r.resize.resize == "on" ? "normal" : r.resize.windowStyle;
  // Created invisible, so the measuring and moving of controls happens before showDialog().
  // UserData starts empty, so a window that stops waiting without a button press does not count as
  // OK.
  const Handle fig = dialogWindow({{"Visible", "off"},
                                   {"Name", r.title},
                                   {"Pointer", "arrow"},
                                   {"Units", "points"},
                                   {"UserData", ""},
                                   {"Tag", r.title},
                                   {"HandleVisibility", "on"},
                                   {"Color", look.figColor},
                                   {"NextPlot", "add"},
                                   {"WindowStyle", windowStyle},
                                   {"Resize", r.resize.resize}});
  const std::vector<WrappedText> wrapped = measurePrompts(fig, r, look);
  const Rows rows = stackRows(r, wrapped);
  const double figWidth = addPromptsAndBoxes(fig, r, wrapped, rows, look);
  // Set only now because the width depends on the measured boxes and prompts; the buttons are then
  // placed from the right edge.
  hg::set(fig, "Position", Value::row({0, 0, figWidth, rows.figHeight}));
  const Handle ok = addButtons(fig, figWidth, look);

  showDialog(fig, ok);
  hg::drawnow();
  // Normalised units let the contents scale when a resizable window is resized.
  for (Handle h : hg::findall(fig)) {
    hg::set(h, "Units", "normalized");
    hg::set(h, "HandleVisibility", "callback");
  }
  // findall() returns the window along with its contents, so the loop changed its units too; they
  // go back to points.
  hg::set(fig, "Units", "points");
  return fig;
}

// Builds the window, waits until it is resumed or closed, then collects the answers and deletes
// it. Cancel leaves out.ok false and the answers empty, just as a closed window does.
Outcome run(const Request& r) {
  const Handle fig = buildWindow(r);
  runDialog(fig, [fig] { hg::uiwait(fig); });
  // Stays in scope while the objects are looked up and read, as buildWindow() has limited their
  // handle visibility to callbacks.
  ShowHiddenHandles show;
  Outcome out;
  // Closing the window may already have deleted it, and then there is no UserData to read and
  // nothing to delete.
  if (!windowAlive(fig)) return out;
  if (hg::get(fig, "UserData").isText("OK")) {
    out.ok = true;
    for (std::size_t n = 0; n < r.prompts.size(); ++n) {
      const auto edits = hg::findall(fig, hg::Query().tag("Edit" + std::to_string(n + 1)).depth(1));
      // A box that cannot be found yields an empty text, so the answers still match the prompts by
      // position.
      out.answers.push_back(edits.empty() ? Value("") : hg::get(edits.front(), "String"));
    }
  }
  hg::deleteObject(fig);
  return out;
}

// The text of an edit box as one string.
std::string joined(const Value& s) {
  if (s.isChar() && s.rows() <= 1) return s.str();
  std::vector<std::string> lines = textsOf(s).value_or(std::vector<std::string>{});
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// Labels for a program whose language texts are not loaded yet.
void ensureButtonLabels() {
  // Taken by reference, so the labels land in the shared state. Any existing content stops the
  // function, so loaded texts are not overwritten.
  Value& textos = shellState().TEXTOS;
  if (!textos.isEmpty()) return;
  textos.setField("MENUCANCELAR", Value("Cancelar"));
  textos.setField("MENUAPROBAR", Value("Aprobar"));
}

}  // namespace

// The argument order differs from the order of the fields, and all three are strings, so swapped
// arguments would compile unnoticed.
InputdlgResize InputdlgResize::record(std::string interpreter, std::string windowStyle,
                                      std::string resize) {
  InputdlgResize r;
  r.interpreter = std::move(interpreter);
  r.windowStyle = std::move(windowStyle);
  r.resize = std::move(resize);
  return r;
}

// Tries the shapes in order, and that order settles the ambiguous ones. With two prompts, [3 20]
// matches the 1 x 2 test first and means three lines and 20 letters for both, not 3 lines for one
// and 20 for the other.
std::vector<std::vector<double>> normaliseNumLines(const Value& numLines, std::size_t numQuest) {
  if (!numLines.isNumeric()) throw Error("NumLines size is incorrect.");
  const std::size_t rw = numLines.rows(), cl = numLines.cols();
  std::vector<std::vector<double>> out;
  if (rw == 1 && cl == 2) {
    out.assign(numQuest, {numLines.number(0), numLines.number(1)});
  } else if (rw == 1 && cl == 1) {
    out.assign(numQuest, {numLines.number(0)});
  } else if (rw == 1 && cl == numQuest) {
    // With three prompts, [1 3 2] becomes the rows {1}, {3}, {2}.
    for (std::size_t n = 0; n < numQuest; ++n) out.push_back({numLines.number(n)});
  } else if (rw == numQuest && (cl == 1 || cl == 2)) {
    // Here the matrix has a row per prompt: [1 20; 3 40] becomes {1, 20} and {3, 40}, while the
    // column [1; 4] becomes {1} and {4}.
    for (std::size_t n = 0; n < numQuest; ++n) {
      out.push_back({numLines.number(n, 0)});
      if (cl == 2) out.back().push_back(numLines.number(n, 1));
    }
  } else {
    throw Error("NumLines size is incorrect.");
  }
  return out;
}

// Checks the arguments, runs the dialog and flattens each answer to one string. As at least one
// prompt is required, OK never gives an empty list, which lets callers take an empty list as
// declined.
std::vector<std::string> inputdlgMorvela(const TextList& prompt, const std::string& title,
                                         const Value& numLines,
                                         const std::vector<std::string>& defAns,
                                         const InputdlgResize& resize) {
  ensureButtonLabels();
  Request r;
  r.prompts = prompt.texts();
  if (r.prompts.empty()) throw Error("INPUTDLG needs at least one prompt");
  r.title = title;
  r.numLines = normaliseNumLines(numLines, r.prompts.size());
  if (!defAns.empty() && defAns.size() != r.prompts.size())
    throw Error("INPUTDLG needs one default answer per prompt");
  std::vector<std::string> defaults = defAns;
  // When no defaults were given, this fills the list with an empty text per prompt; otherwise the
  // length already matches.
  defaults.resize(r.prompts.size());
  std::vector<Value> cells;
  for (const std::string& d : defaults) cells.emplace_back(d);
  r.defAns = Value::cellColumn(std::move(cells));
  r.resize = resize;
  const Outcome out = run(r);
  std::vector<std::string> answers;
  for (const Value& a : out.answers) answers.push_back(joined(a));
  return answers;
}

// Fills in the arguments left out, then checks the given ones in order. Unlike the typed form it
// returns the boxes' Strings as they are, without joining lines.
Value inputdlgFromArgs(const std::vector<Value>& args) {
  ensureButtonLabels();
  if (args.empty()) throw Error("Not enough input arguments.");
  if (args.size() > 5) throw Error("Too many input arguments.");
  Request r;
  if (args[0].isCell()) {
    for (const Value& c : args[0].cells()) r.prompts.push_back(c.str());
  } else {
    r.prompts.push_back(args[0].str());
  }
  if (r.prompts.empty()) throw Error("INPUTDLG needs at least one prompt");
  const std::size_t numQuest = r.prompts.size();
  if (args.size() >= 2) r.title = args[1].str();
  Value numLines(1.0);
  if (args.size() >= 3) {
    numLines = args[2];
    if (numLines.isChar()) {
      hg::consoleLine("Please see the INPUTDLG help for correct input syntax.");
      hg::consoleLine("         OKCallback no longer supported.");
      numLines = Value(1.0);
    }
  }
  r.numLines = normaliseNumLines(numLines, numQuest);
  if (args.size() >= 4) {
    if (!args[3].isCell()) throw Error("Default Answer must be a cell array in INPUTDLG.");
    // Too few defaults are refused, while surplus ones are accepted and not read.
    if (args[3].numel() < numQuest) throw Error("Index exceeds matrix dimensions.");
    r.defAns = args[3];
  } else {
    r.defAns = Value::cellColumn(std::vector<Value>(numQuest, Value("")));
  }
  if (args.size() == 5) {
    if (args[4].isStruct()) {
      r.resize =
          InputdlgResize::record(args[4].field("Interpreter").str(),
                                 args[4].field("WindowStyle").str(), args[4].field("Resize").str());
    } else {
      // A plain text changes the resize setting alone; window style and interpreter keep their
      // defaults.
      r.resize.resize = args[4].str();
    }
  }
  const Outcome out = run(r);
  if (!out.ok) return Value::cell(0, 0);
  return Value::cellColumn(out.answers);
}

std::vector<std::string> inputdlgMorvela(MessageId id, const TextList& prompt,
                                         const std::string& title, const Value& numLines,
                                         const std::vector<std::string>& defAns,
                                         const InputdlgResize& resize) {
  // Must be a named object, so that it lasts until the dialog has returned.
  AsMessage as(id, MessageKind::Input);
  return inputdlgMorvela(prompt, title, numLines, defAns, resize);
}

}  // namespace calvian::dialogs
