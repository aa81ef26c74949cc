#pragma once

#include <string>
#include <vector>

#include "dialogs/create_mode.h"
#include "dialogs/messages.h"
#include "dialogs/text_list.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The error, warning and information dialogs: a message box with the icon of their kind. They
// return the box's window at once; the usual call shows a language text in a modal box and waits
// until the user has read it:
//   dialogs::errorAndWait(texto("ERRORSinPuntos"));
// In the modes "modal" and "replace" an open box with the same title is reused.
namespace calvian::dialogs {

// The error dialog also takes "on" for "replace" and "off" for "non-modal".
hg::Handle errordlgMorvela(const TextList& errorString = {"This is the default error string."},
                           const std::string& dlgName = "Error Dialog",
                           const CreateMode& replace = CreateMode());
hg::Handle warndlgMorvela(const TextList& warnString = {"This is the default warning string."},
                          const std::string& dlgName = "Warning Dialog",
                          const CreateMode& mode = CreateMode());
// The information dialog brings the screen up to date before it returns.
hg::Handle infodlgMorvela(const TextList& infoString = {"This is the default info string."},
                          const std::string& dlgName = "Info Dialog",
                          const CreateMode& mode = CreateMode());

// The same, as a row of the table of messages shows them.
hg::Handle errordlgMorvela(MessageId id, const TextList& errorString, const std::string& dlgName,
                           const CreateMode& replace = CreateMode());
hg::Handle warndlgMorvela(MessageId id, const TextList& warnString, const std::string& dlgName,
                          const CreateMode& mode = CreateMode());
hg::Handle infodlgMorvela(MessageId id, const TextList& infoString, const std::string& dlgName,
                          const CreateMode& mode = CreateMode());

// The usual call: a modal box with the row's text (or this text, already in the user's language)
// under the row's title, waited for until the user has read it.
void errorAndWait(MessageId id);
void errorAndWait(MessageId id, const TextList& text);
void warnAndWait(MessageId id);
void warnAndWait(MessageId id, const TextList& text);

// The runtime's calling forms: 0 to 3 values (message, title, create mode). A message that is
// not a text or a list of texts throws Error with the family's message ("Errorstring should be a
// string or cell array of strings", "WarnString ...", "infoString ...") before any window exists.
hg::Handle errordlgFromArgs(const std::vector<val::Value>& args);
hg::Handle warndlgFromArgs(const std::vector<val::Value>& args);
hg::Handle infodlgFromArgs(const std::vector<val::Value>& args);

}  // namespace calvian::dialogs
