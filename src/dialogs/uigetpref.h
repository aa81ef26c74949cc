#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/messages.h"
#include "platform/value/value.h"

// The preference question: a question with a row of answer buttons and a check box "do not show
// this dialog again" (the language text `DoNotShowThisDialogAgain`). While the stored preference
// is "ask" (or none is stored) the dialog is shown and waited for (the event loop running);
// ticking the box stores the answer, and from then on the stored answer is returned at once:
//   const auto r = dialogs::uigetpref("mycameratoolbar", "donotshowinfodlg", title, question,
//                                     {texto("MENUAPROBAR")},
//                                     {.helpString = texto("AYUDA"), .helpFcn = "k72('ayuda')"});
//   if (r.dlgShown) ...
namespace calvian::dialogs {

// The answers: `values` are returned and stored, `labels` shown on the buttons.
struct PrefChoices {
  std::vector<std::string> values{};
  std::vector<std::string> labels{};

  // "Yes|No|Cancel": one answer per piece between "|" (empty pieces included), value and label
  // alike.
  PrefChoices(const char* text);
  PrefChoices(const std::string& text);
  // Values and labels alike.
  PrefChoices(std::vector<std::string> valuesAndLabels);
  PrefChoices(std::initializer_list<std::string> valuesAndLabels);
  PrefChoices(std::vector<std::string> values, std::vector<std::string> labels);
};

struct UigetprefOptions {
  double checkboxState = 0;                     // the box ticked at the start (1) or not (0)
  std::optional<std::string> checkboxString{};  // default `TEXTOS.DoNotShowThisDialogAgain`
  std::optional<std::string> defaultButton{};   // label of the default answer; default the first
  std::vector<std::string> extraOptions{};      // further buttons; each answers its own label
  std::string helpString{};                     // label of a help button; none when empty
  std::string helpFcn{};                        // callback text of the help button
  std::string helpTopic = "uigetpref";          // help topic when helpFcn is empty
};

struct UigetprefResult {
  // The stored value as stored when the dialog was not shown; after the dialog the answer in
  // lower case.
  val::Value val{};
  bool dlgShown = false;
  std::string text() const { return val.str(); }
};

// Asks, unless the preference holds an answer. Every "|" of the question is a line break. The
// answer is stored when the box is ticked at closing and the answer is one of the values (an
// extra option that is no value is never stored). Return chooses the default button, and so does
// the close box.
UigetprefResult uigetpref(const std::string& group, const std::string& pref,
                          const std::string& title, const std::string& question,
                          const PrefChoices& choices, const UigetprefOptions& options = {});

// The runtime's calling form: (group, pref, title, question, prefOptions, name, value, ...).
// prefOptions is a "|"-separated text, or a cell: with two rows or more its first row holds the
// values and its second the labels, otherwise its elements are both. Option names in any case;
// the first occurrence of a name counts; a last name without a value is ignored.
// The same, as a row of the table of messages shows it.
UigetprefResult uigetpref(MessageId id, const std::string& group, const std::string& pref,
                          const std::string& title, const std::string& question,
                          const PrefChoices& choices, const UigetprefOptions& options = {});

UigetprefResult uigetprefFromArgs(const std::vector<val::Value>& args);

}  // namespace calvian::dialogs
