#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/messages.h"
#include "dialogs/text_list.h"
#include "platform/value/value.h"

// The program's input dialog: one prompt above one edit box per question, OK and Cancel buttons
// labelled with the language texts `MENUAPROBAR` and `MENUCANCELAR`. It waits (the event loop
// running) until the user presses a button or closes the window.
//   const auto answer = dialogs::inputdlgMorvela({texto("Desde"), texto("Hasta")}, texto("Cotas"));
//   if (answer.empty()) return;  // declined
namespace calvian::dialogs {

// The fifth argument: "on" makes the window resizable and not modal; the record form sets the
// window style and the prompts' interpreter as well.
struct InputdlgResize {
  std::string resize = "off";
  std::string windowStyle = "modal";
  std::string interpreter = "none";

  InputdlgResize() = default;
  InputdlgResize(const char* word) : resize(word) {}
  InputdlgResize(std::string word) : resize(std::move(word)) {}
  static InputdlgResize record(std::string interpreter, std::string windowStyle,
                               std::string resize);
};

// Asks the questions. `numLines` gives the lines of the edit boxes:
//   n            n lines in every box
//   [n c]        n lines and a box c letters wide for every prompt (also with two prompts)
//   [n1 n2 ...]  one line count per prompt (a row or a column)
//   [n1 c1; ...] lines and width per prompt
// `defAns` holds the starting text of each box (none: empty boxes). Returns one text per prompt
// in prompt order after OK (a multi-line box gives its lines joined by "\n"), an empty list after
// Cancel or the close box. A wrong `numLines` size throws "NumLines size is incorrect." and a
// `defAns` of another length than the prompts throws Error, both before any window exists.
std::vector<std::string> inputdlgMorvela(const TextList& prompt, const std::string& title = " ",
                                         const val::Value& numLines = val::Value(1.0),
                                         const std::vector<std::string>& defAns = {},
                                         const InputdlgResize& resize = InputdlgResize());

// The runtime's calling form, 1 to 5 values (Prompt, Title, NumLines, DefAns, Resize); returns
// the NumQuest x 1 cell of the boxes' Strings after OK, a 0 x 0 cell otherwise. A NumLines given
// as a text prints a two-line warning and means 1; a DefAns that is not a cell throws "Default
// Answer must be a cell array in INPUTDLG."; a default that is not a text throws "Default
// answers must be strings in INPUTDLG." after the half-built window is deleted.
// The same, as a row of the table of messages shows them.
std::vector<std::string> inputdlgMorvela(MessageId id, const TextList& prompt,
                                         const std::string& title,
                                         const val::Value& numLines = val::Value(1.0),
                                         const std::vector<std::string>& defAns = {},
                                         const InputdlgResize& resize = InputdlgResize());

val::Value inputdlgFromArgs(const std::vector<val::Value>& args);

// NumLines in its normal form: one row [lines] or [lines columns] per prompt. Throws "NumLines
// size is incorrect." for a size that fits no form.
std::vector<std::vector<double>> normaliseNumLines(const val::Value& numLines,
                                                   std::size_t numQuest);

}  // namespace calvian::dialogs
