#pragma once

#include <string>
#include <vector>

#include "dialogs/create_mode.h"
#include "dialogs/messages.h"
#include "dialogs/text_list.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The program's message box: a small fixed window with the message, an optional icon and one OK
// button labelled with the language text `Aceptar`. It returns the window at once and never
// waits; a caller that must wait until the message has been read waits on the window:
//   hg::uiwait(dialogs::msgboxMorvela(texto("INFOHecho"), texto("INFO"), "info", "modal"));
// OK, Space, Enter and the close box delete the window. In the modes "modal" and "replace" an
// open box with the same title is emptied and reused, so one such box per title is open;
// "non-modal" boxes accumulate.
namespace calvian::dialogs {

// Icon kinds: "none", "error", "warn", "help", "info", "custom" (any case). An unknown kind
// prints "Invalid string for Icon in MSGBOX." and shows no icon.
hg::Handle msgboxMorvela(const TextList& message, const std::string& title = " ",
                         const std::string& icon = "none", const CreateMode& mode = CreateMode());

// A box with a picture of its own: an indexed image and its colour table (N x 3, 0..1). With an
// icon kind other than "custom" the standard picture of that kind is shown instead.
hg::Handle msgboxMorvela(const TextList& message, const std::string& title, const std::string& icon,
                         const val::Value& iconData, const val::Value& iconCMap,
                         const CreateMode& mode = CreateMode());

// Everything a message box is built from.
// The same, as a row of the table of messages shows them.
hg::Handle msgboxMorvela(MessageId id, const TextList& message, const std::string& title,
                         const std::string& icon, const val::Value& iconData,
                         const val::Value& iconCMap, const CreateMode& mode = CreateMode());

struct MsgboxArgs {
  std::vector<std::string> message;
  std::string title = " ";
  std::string icon = "none";
  val::Value iconData;
  val::Value iconCMap;
  CreateMode mode;
};

// The runtime's calling form, 1 to 6 values decoded by their count:
//   (Message)                                  title " ", no icon, "non-modal"
//   (Message, X)                               X a create mode: that mode; else X is the title
//   (Message, Title, X)                        X a create mode: that mode; else X is the icon
//   (Message, Title, Icon, Mode)               Mode not a create mode: "non-modal", no warning
//   (Message, Title, Icon, IconData, IconCMap) a create mode in 5th place is an error; an icon
//                                              other than "custom" becomes "custom" (warning)
//   (Message, Title, Icon, IconData, IconCMap, Mode)
// Throws Error for a wrong count, a message that is not a text or a list of texts, and a fifth
// argument that is a create mode ("A Colormap must be specified when calling MSGBOX with 5 input
// arguments.").
MsgboxArgs decodeMsgboxArgs(const std::vector<val::Value>& args);
hg::Handle msgboxFromArgs(const std::vector<val::Value>& args);

// Builds and shows a box.
hg::Handle showMessageBox(const MsgboxArgs& args);

// The box's key-press entry: Space or Enter typed in the current window deletes it.
void msgboxKeyPress();

// The tag of the box window of a title.
std::string msgboxTag(const std::string& title);

}  // namespace calvian::dialogs
