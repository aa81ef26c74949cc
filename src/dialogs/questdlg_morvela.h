#pragma once

#include <string>
#include <vector>

#include "dialogs/messages.h"
#include "dialogs/text_list.h"
#include "platform/value/value.h"

// The program's question dialog: a modal window with the question, the question icon and one to
// four buttons in a row. It waits until the user answers and returns the label of the button
// chosen; Space and Enter choose the default button (drawn bold); closing the window returns "".
//   const std::string a = dialogs::questdlgMorvela(texto("NoGuardoCambios"), texto("AntesDeIrse"),
//                                                 {texto("Si"), texto("No"), texto("Cancelar")},
//                                                 texto("Si"));
// The wait keeps the event loop running.
namespace calvian::dialogs {

// The buttons "Yes", "No" and "Cancel"; the default is one of them.
std::string questdlgMorvela(const TextList& question, const std::string& title = " ",
                            const std::string& defaultButton = "Yes");
// One to four buttons (more or none throws Error). `interpreter` is the text interpreter of the
// question ("none", "tex", "latex"). A default that is no button label prints "Default string
// does not match any button string name." and leaves Space and Enter without effect.
std::string questdlgMorvela(const TextList& question, const std::string& title,
                            const std::vector<std::string>& buttons,
                            const std::string& defaultButton,
                            const std::string& interpreter = "none");

// The runtime's calling form, 1 to 7 values: (Question [, Title [, Btn1 ... Btn4]] [, Default]);
// the last value given is the default, a text or a record with the fields Default and
// Interpreter. No value throws "Too few arguments for QUESTDLG".
// The same, as a row of the table of messages shows them.
std::string questdlgMorvela(MessageId id, const TextList& question, const std::string& title,
                            const std::vector<std::string>& buttons,
                            const std::string& defaultButton);

std::string questdlgFromArgs(const std::vector<val::Value>& args);

// The window's key-press entry: Space or Enter in the current question window chooses the
// default button.
void questdlgKeyPress();

}  // namespace calvian::dialogs
