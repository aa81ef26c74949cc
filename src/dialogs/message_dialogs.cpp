/*
 * Shows error, warning and information boxes through a single path that ends in showMessageBox. A
 * constant Family row holds what differs between the three kinds, and both the typed calls and the
 * value-list calls reach show, which turns it into a MsgboxArgs and returns the box's handle. The
 * overloads with a MessageId keep an AsMessage alive while the box is built, so that the window
 * can take the row's name. The AndWait functions build a modal box that way and then block in
 * uiwait.
 */
#include "dialogs/message_dialogs.h"

#include "dialogs/msgbox_morvela.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "state/texts.h"

namespace calvian::dialogs {

using val::Value;

namespace {

// What tells the three dialogs apart.
struct Family {
  const char* defaultMessage;
  const char* defaultTitle;
  const char* icon;
  // Text of the Error that fromArgs throws when its first value is neither a text nor a list of
  // texts.
  const char* textCheck;
  bool mapsOnOff;
  bool drawsAfter;
};

constexpr Family kError = {"This is the default error string.",
                           "Error Dialog",
                           "error",
                           "Errorstring should be a string or cell array of strings",
                           true,
                           false};
constexpr Family kWarn = {"This is the default warning string.",
                          "Warning Dialog",
                          "warn",
                          "WarnString should be a string or cell array of strings",
                          false,
                          false};
constexpr Family kInfo = {"This is the default info string.",
                          "Info Dialog",
                          "info",
                          "infoString should be a string or cell array of strings",
                          false,
                          true};

// The messages pass through the message translation, which has no catalogue here and keeps
// every line as it is.
hg::Handle show(const Family& family, const std::vector<std::string>& lines,
                const std::string& title, CreateMode mode) {
  // The mode is a copy, so the caller's object keeps its word. For the error family "on" becomes
  // "replace", which reuses an open box of the title, and "off" becomes "non-modal", which adds
  // another. A mode with isRecord set is passed on unmapped.
  if (family.mapsOnOff && !mode.isRecord) {
    if (mode.windowStyle == "on") {
      mode.windowStyle = "replace";
    } else if (mode.windowStyle == "off") {
      mode.windowStyle = "non-modal";
    }
  }
  MsgboxArgs a;
  a.message = lines;
  a.title = title;
  a.icon = family.icon;
  a.mode = mode;
  const hg::Handle box = showMessageBox(a);
  if (family.drawsAfter) hg::drawnow();
  return box;
}

// Each value given replaces one default: a single value sets the message and leaves the family's
// title and the default mode. All checks come before show, so a rejected call opens no window.
hg::Handle fromArgs(const Family& family, const std::vector<Value>& args) {
  if (args.size() > 3) throw Error("Too many input arguments.");
  std::vector<std::string> lines{family.defaultMessage};
  if (!args.empty()) {
    const auto texts = textsOf(args[0]);
    if (!texts) throw Error(family.textCheck);
    lines = *texts;
  }
  std::string title = family.defaultTitle;
  if (args.size() >= 2) {
    // An empty value that is no text is accepted as well, and it still replaces the default title.
    if (!args[1].isChar() && !args[1].isEmpty()) throw Error("The title must be a text");
    title = args[1].str();
  }
  CreateMode mode;
  if (args.size() >= 3) {
    // A text that createModeOf does not take is kept as a word, so that "on" and "off" reach the
    // mapping in show. A value that is neither leaves the default mode without an error.
    if (auto m = createModeOf(args[2])) {
      mode = *m;
    } else if (args[2].isChar()) {
      mode = CreateMode(args[2].str());  // "on"/"off", or a word that means "non-modal"
    }
  }
  return show(family, lines, title, mode);
}

}  // namespace

hg::Handle errordlgMorvela(const TextList& errorString, const std::string& dlgName,
                           const CreateMode& replace) {
  return show(kError, errorString.texts(), dlgName, replace);
}

hg::Handle warndlgMorvela(const TextList& warnString, const std::string& dlgName,
                          const CreateMode& mode) {
  return show(kWarn, warnString.texts(), dlgName, mode);
}

hg::Handle infodlgMorvela(const TextList& infoString, const std::string& dlgName,
                          const CreateMode& mode) {
  return show(kInfo, infoString.texts(), dlgName, mode);
}

hg::Handle errordlgFromArgs(const std::vector<Value>& args) {
  return fromArgs(kError, args);
}

hg::Handle warndlgFromArgs(const std::vector<Value>& args) {
  return fromArgs(kWarn, args);
}

hg::Handle infodlgFromArgs(const std::vector<Value>& args) {
  return fromArgs(kInfo, args);
}

// The AsMessage must be a named local: a temporary would end with its own statement, before the
// box is built. It throws when the row is not an error row, so no window appears then.
hg::Handle errordlgMorvela(MessageId id, const TextList& errorString, const std::string& dlgName,
                           const CreateMode& replace) {
  AsMessage as(id, MessageKind::Error);
  return errordlgMorvela(errorString, dlgName, replace);
}

hg::Handle warndlgMorvela(MessageId id, const TextList& warnString, const std::string& dlgName,
                          const CreateMode& mode) {
  AsMessage as(id, MessageKind::Warning);
  return warndlgMorvela(warnString, dlgName, mode);
}

hg::Handle infodlgMorvela(MessageId id, const TextList& infoString, const std::string& dlgName,
                          const CreateMode& mode) {
  AsMessage as(id, MessageKind::Information);
  return infodlgMorvela(infoString, dlgName, mode);
}

void errorAndWait(MessageId id) {
  errorAndWait(id, messageText(id));
}

// The title comes from the row even when the caller supplies the text. The inner AsMessage has
// ended before uiwait starts, so dialogs opened during the wait do not inherit this row's name.
void errorAndWait(MessageId id, const TextList& text) {
  hg::uiwait(errordlgMorvela(id, text, messageTitle(id), "modal"));
}

void warnAndWait(MessageId id) {
  warnAndWait(id, messageText(id));
}

void warnAndWait(MessageId id, const TextList& text) {
  hg::uiwait(warndlgMorvela(id, text, messageTitle(id), "modal"));
}

}  // namespace calvian::dialogs
