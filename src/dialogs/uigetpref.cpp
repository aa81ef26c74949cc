/*
 * Asks a question unless an answer is already stored for its group and name. A stored value other
 * than "ask" is returned at once; otherwise a window is built, laid out and waited on. Its
 * buttons, its close box and Return all answer by writing a text into the window's UserData, and
 * that change ends the wait. The answer is stored only when the box is ticked, and the window is
 * deleted by the waiting code, not by the callbacks.
 */
#include "dialogs/uigetpref.h"

#include <algorithm>

#include "dialogs/dialog_window.h"
#include "dialogs/messages.h"
#include "dialogs/preference_store.h"
#include "dialogs/text_list.h"
#include "dialogs/textwrap.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/texts.h"

namespace calvian::dialogs {

using hg::Handle;
using val::Value;

namespace {

// A factor on the natural size of a button, not a distance.
constexpr double kBtnMargin = 1.4;
constexpr int kWrapColumns = 75;
constexpr double kMinButtonWidth = 45;
// The UserData of a window that has not been answered; the wait ends when a callback replaces it.
constexpr const char* kPending = "$none$set";

// Empty pieces are kept: "a||b" gives three pieces, "a|" gives two and "" gives one empty piece.
// The result is therefore never empty.
std::vector<std::string> splitAtBars(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    pieces.push_back(text.substr(start, bar - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

// A button that answers `answer` into the window's UserData.
Handle answerButton(Handle fig, const std::string& label, const std::string& answer, bool bold,
                    const std::string& tag) {
  const Handle b = hg::create(hg::Type::Uicontrol, fig,
                              {{"Style", "pushbutton"},
                               {"Units", "points"},
                               {"String", label},
                               {"FontWeight", bold ? "bold" : "normal"},
                               {"Tag", tag}});
  // The answer is captured by copy because the callback runs long after this function has
  // returned.
  hg::setCallback(b, "Callback", hg::Callback::bound([answer](const hg::CallContext& ctx) {
                    hg::set(ctx.figure, "UserData", Value(answer));
                  }));
  return b;
}

std::array<double, 2> extentSize(Handle h) {
  const auto e = hg::extentOf(h);
  return {e[2], e[3]};
}

// The handles that makeControls hands to layOut and to the wait. help stays kRoot when there is no
// help button, and the layout then leaves out its row.
struct Controls {
  Handle fig = hg::kRoot;
  Handle question = hg::kRoot;
  Handle checkbox = hg::kRoot;
  std::vector<Handle> buttons;  // the answers, then the extra options
  Handle help = hg::kRoot;
};

// The window, hidden, with its controls not yet placed.
Controls makeControls(const std::string& title, const std::vector<std::string>& question,
                      const PrefChoices& choices, const UigetprefOptions& o,
                      const std::string& defaultLabel) {
  Controls c;
  c.fig = hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"},
                      {"Units", "points"},
                      {"Name", title},
                      {"Tag", "uigetpref"},
                      {"Resize", "off"},
                      {"MenuBar", "none"},
                      {"NumberTitle", "off"},
                      {"IntegerHandle", "off"},
                      {"HandleVisibility", "off"},
                      {"UserData", kPending}});
  hg::setappdata(c.fig, "MessageId", takeMessageId());
  // The close box and Return answer with the default button; bound functions, so that no label
  // has to be written into a callback text.
  hg::setCallback(c.fig, "CloseRequestFcn",
                  hg::Callback::bound([defaultLabel](const hg::CallContext& ctx) {
                    hg::set(ctx.figure, "UserData", Value(defaultLabel));
                  }));
  // Only Return answers here; other keys leave the window waiting.
  hg::setCallback(c.fig, "KeyPressFcn",
                  hg::Callback::bound([defaultLabel](const hg::CallContext& ctx) {
                    if (hg::get(ctx.figure, "CurrentCharacter").str() == "\r")
                      hg::set(ctx.figure, "UserData", Value(defaultLabel));
                  }));
  const Value color = windowColor(c.fig);
  c.question = hg::create(hg::Type::Uicontrol, c.fig,
                          {{"Style", "text"},
                           {"Units", "points"},
                           {"HorizontalAlignment", "left"},
                           {"String", cellRowOf(question)},
                           {"BackgroundColor", color},
                           {"Tag", "question"}});
  c.checkbox = hg::create(hg::Type::Uicontrol, c.fig,
                          {{"Style", "checkbox"},
                           {"Units", "points"},
                           {"String", o.checkboxString.value_or(texto("DoNotShowThisDialogAgain"))},
                           {"Value", o.checkboxState},
                           {"BackgroundColor", color},
                           {"Tag", "checkbox"}});
  // The button shows the label and answers with the value at the same index, so both lists must
  // have the same length; the constructor that takes two lists checks this.
  for (std::size_t i = 0; i < choices.labels.size(); ++i)
    c.buttons.push_back(answerButton(c.fig, choices.labels[i], choices.values[i],
                                     choices.labels[i] == defaultLabel,
                                     "answer" + std::to_string(i + 1)));
  // An extra option has no separate value and answers with its own label.
  for (std::size_t i = 0; i < o.extraOptions.size(); ++i)
    c.buttons.push_back(answerButton(c.fig, o.extraOptions[i], o.extraOptions[i],
                                     o.extraOptions[i] == defaultLabel,
                                     "extra" + std::to_string(i + 1)));
  if (!o.helpString.empty()) {
    // A given helpFcn takes precedence over the topic; without one, the topic "plot" gives
    // doc('plot');. The help callback does not touch UserData, so the question stays open, and the
    // pointer shows a watch while the action runs.
    const std::string action = o.helpFcn.empty() ? "doc('" + o.helpTopic + "');" : o.helpFcn;
    c.help = hg::create(
        hg::Type::Uicontrol, c.fig,
        {{"Style", "pushbutton"},
         {"Units", "points"},
         {"String", o.helpString},
         {"Callback", "set(gcbf,'Pointer','watch');" + action + ";set(gcbf,'Pointer','arrow');"},
         {"Tag", "help"}});
  }
  return c;
}

// Places the window and the controls from the controls' natural extents, in points.
void layOut(const Controls& c) {
  // All answer buttons share one width, that of the widest with its margin: a natural width of 50
  // gives 70, and 20 gives the minimum of 45.
  double btnWidth = kMinButtonWidth;
  for (Handle b : c.buttons) btnWidth = std::max(btnWidth, extentSize(b)[0] * kBtnMargin);
  // front() needs at least one button, which uigetpref ensures by refusing an empty list of
  // answers. A natural height of 15 gives buttons 21 high and a pad of 7.
  const double btnHeight = extentSize(c.buttons.front())[1] * kBtnMargin;
  const double pad = btnHeight / 3;
  const double nb = static_cast<double>(c.buttons.size());
  const auto questionSize = extentSize(c.question);
  const double helpWidth = c.help == hg::kRoot ? 0 : extentSize(c.help)[0];
  // The widest row decides the width of the content. Three buttons of 70 with a pad of 7 need 224.
  const double horizSize = std::max(
      {btnWidth * nb + pad * (nb - 1), extentSize(c.checkbox)[0], questionSize[0], helpWidth});
  // The rows from the bottom are the answers, the checkbox and, if there is one, the help button;
  // the question stands above them. With buttons 21 high, a pad of 7, no help and a question 30
  // high, the content is 2 * 28 + 30 = 86 and the window 100 high, with the question at 63 and the
  // checkbox at 35.
  const double numRows = c.help == hg::kRoot ? 2 : 3;
  const double contentHeight = numRows * (btnHeight + pad) + questionSize[1];
  const Value fp = hg::get(hg::kRoot, "DefaultFigurePosition");
  hg::set(c.fig, "Position",
          Value::row({fp.number(0), fp.number(1), horizSize + 2 * pad, contentHeight + 2 * pad}));
  hg::set(c.question, "Position",
          Value::row({pad, numRows * (btnHeight + pad) + pad, questionSize[0], questionSize[1]}));
  if (c.help != hg::kRoot) {
    const double w = std::max(btnWidth, helpWidth * kBtnMargin);
    // The right edge falls at horizSize + pad, in line with the last answer button.
    hg::set(c.help, "Position",
            Value::row({horizSize + pad - w, 2 * (btnHeight + pad) + pad, w, btnHeight}));
  }
  hg::set(c.checkbox, "Position", Value::row({pad, btnHeight + 2 * pad, horizSize, btnHeight}));
  // Flush right, in their order.
  double right = horizSize + pad;
  // Placed from the last button backwards, so that the last one ends at the right margin and the
  // first stays leftmost. With a content width of 224, buttons of 70 and a pad of 7, the left
  // edges are 161, 84 and 7.
  for (auto it = c.buttons.rbegin(); it != c.buttons.rend(); ++it) {
    hg::set(*it, "Position", Value::row({right - btnWidth, pad, btnWidth, btnHeight}));
    right -= btnWidth + pad;
  }
}

}  // namespace

PrefChoices::PrefChoices(const char* text) : PrefChoices(std::string(text)) {}

// Without separate labels, each value is its own label. labels is copied from values, so values
// must be declared before labels in the class: members are initialised in the order of their
// declaration.
PrefChoices::PrefChoices(const std::string& text) : values(splitAtBars(text)), labels(values) {}

PrefChoices::PrefChoices(std::vector<std::string> valuesAndLabels)
    : values(std::move(valuesAndLabels)), labels(values) {}

PrefChoices::PrefChoices(std::initializer_list<std::string> valuesAndLabels)
    : values(valuesAndLabels), labels(values) {}

PrefChoices::PrefChoices(std::vector<std::string> v, std::vector<std::string> l)
    : values(std::move(v)), labels(std::move(l)) {
  if (values.size() != labels.size())
    throw Error("uigetpref: the answers need as many labels as values");
}

UigetprefResult uigetpref(const std::string& group, const std::string& pref,
                          const std::string& title, const std::string& question,
                          const PrefChoices& choices, const UigetprefOptions& options) {
  UigetprefResult result;
  // On first use this also stores "ask", so the preference exists from then on.
  result.val = getpref(group, pref, Value("ask"));
  // Any other stored value, even one that is not a text, counts as the answer and is returned as
  // it stands. The comparison is exact, so "Ask" would count as an answer too.
  if (!result.val.isChar() || result.val.str() != "ask") return result;
  result.dlgShown = true;
  // Checked only when the question must be asked; front() here and in layOut relies on it.
  if (choices.values.empty()) throw Error("uigetpref: there must be at least one answer");
  // Registered before the window opens, so that resetDialogPrefs covers the preference whatever
  // the user answers.
  addDialogPref(group, pref, choices.values);
  const std::string defaultLabel = options.defaultButton.value_or(choices.labels.front());

  // Each line of the question is wrapped as a question box wraps its text, so that a long line
  // never makes the window wider than the screen.
  const Controls built = makeControls(title, wrapTexts(splitAtBars(question), kWrapColumns),
                                      choices, options, defaultLabel);
  layOut(built);
  // Takes the first button with the default label, which may be an extra option. kRoot remains
  // when no label matches.
  Handle defaultHandle = hg::kRoot;
  for (Handle b : built.buttons)
    if (defaultHandle == hg::kRoot && hg::get(b, "String").str() == defaultLabel) defaultHandle = b;
  showDialog(built.fig, defaultHandle);
  try {
    hg::waitfor(built.fig, "UserData");
  } catch (...) {
    // The window's close callback only writes UserData, so on an error it has to be deleted here
    // or it would stay on the screen.
    if (windowAlive(built.fig)) hg::deleteObject(built.fig);
    throw;
  }
  // These values hold when the window was deleted from outside during the wait: the default label,
  // and the box as it was at the start.
  std::string answer = defaultLabel;
  bool ticked = options.checkboxState != 0;
  if (windowAlive(built.fig)) {
    // The answer and the box must be read before the window and its controls are deleted.
    answer = hg::get(built.fig, "UserData").str();
    ticked = hg::get(built.checkbox, "Value").scalarValue() != 0;
    hg::deleteObject(built.fig);
  }
  // A ticked box means "do not ask again": the answer is kept when it is one of the values.
  const auto stored = std::find(choices.values.begin(), choices.values.end(), answer);
  // An extra option is normally not among the values, so choosing one with the box ticked stores
  // nothing and the next call asks again.
  if (ticked && stored != choices.values.end()) {
    setpref(group, pref, Value(*stored));
    addDialogPref(group, pref, choices.values);
  }
  // The caller gets the fresh answer in lower case, while the file keeps the value as it was
  // given: "Yes" is stored and "yes" is returned.
  result.val = Value(hg::lowerAscii(answer));
  return result;
}

// Turns the positional values into the typed call: group, name, title, question and answers, then
// pairs of option name and value.
UigetprefResult uigetprefFromArgs(const std::vector<Value>& args) {
  if (args.size() < 5) throw Error("Not enough input arguments.");
  const Value& given = args[4];
  std::optional<PrefChoices> choices;
  if (given.isChar()) {
    choices.emplace(given.str());
  } else if (given.isCell() && given.rows() > 1 && given.cols() > 1) {
    std::vector<std::string> values, labels;
    for (std::size_t c = 0; c < given.cols(); ++c) {
      values.push_back(given.cellAt(0, c).str());
      labels.push_back(given.cellAt(1, c).str());
    }
    choices.emplace(std::move(values), std::move(labels));
  } else if (given.isCell()) {
    // A cell with an element that is not a text gives an empty list, which uigetpref refuses if it
    // has to ask.
    choices.emplace(textsOf(given).value_or(std::vector<std::string>{}));
  } else {
    throw Error("uigetpref: the answers must be a text or a cell array of texts");
  }
  UigetprefOptions o;
  std::vector<std::string> seen;
  // Options start at the sixth value. A last name without a value is left out.
  for (std::size_t i = 5; i + 1 < args.size(); i += 2) {
    const std::string name = hg::lowerAscii(args[i].str());
    // Names are compared without regard to case and the first occurrence wins. An unknown name is
    // passed over without an error.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const Value& v = args[i + 1];
    if (name == "checkboxstate") {
      o.checkboxState = v.scalarValue();
    } else if (name == "checkboxstring") {
      o.checkboxString = v.str();
    } else if (name == "defaultbutton") {
      o.defaultButton = v.str();
    } else if (name == "extraoptions") {
      // A single text counts as a list of one option.
      o.extraOptions = v.isCell() ? textsOf(v).value_or(std::vector<std::string>{})
                                  : std::vector<std::string>{v.str()};
    } else if (name == "helpstring") {
      o.helpString = v.str();
    } else if (name == "helpfcn") {
      o.helpFcn = v.str();
    } else if (name == "helptopic") {
      o.helpTopic = v.str();
    }
  }
  return uigetpref(args[0].str(), args[1].str(), args[2].str(), args[3].str(), *choices, o);
}

UigetprefResult uigetpref(MessageId id, const std::string& group, const std::string& pref,
                          const std::string& title, const std::string& question,
                          const PrefChoices& choices, const UigetprefOptions& options) {
  // Kept in a named object so that it lasts until the nested call, with its whole wait, has
  // returned.
  AsMessage as(id, MessageKind::Preference);
  return uigetpref(group, pref, title, question, choices, options);
}

}  // namespace calvian::dialogs
