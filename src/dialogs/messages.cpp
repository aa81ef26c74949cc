/*
 * Finds rows of the message table, gives their texts and titles, and passes a row's name to the
 * next dialog window through one static view. AsMessage sets that view, takeMessageId reads and
 * empties it, and the destructor puts the earlier value back, so nested uses must end in reverse
 * order.
 */
#include "dialogs/messages.h"

#include <utility>

#include "platform/value/error.h"
#include "state/texts.h"

namespace calvian::dialogs {

namespace {

// The row the next dialog window made belongs to.
std::string_view& pendingId() {
  static std::string_view id;
  return id;
}

}  // namespace

std::span<const MessageDef> everyMessage() {
  return kMessages;
}

MessageId MessageId::named(std::string_view id) {
  for (std::size_t i = 0; i < std::size(kMessages); ++i)
    if (kMessages[i].id == id) return MessageId(AtRow{}, i);
  throw Error("no message " + std::string(id) + " in the table of messages");
}

const char* kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return "error";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Information:
      return "information";
    case MessageKind::Question:
      return "question";
    case MessageKind::Input:
      return "input";
    case MessageKind::Preference:
      return "preference";
    case MessageKind::Message:
      return "message";
  }
  return "?";
}

std::string messageText(MessageId id) {
  return texto(id.def().textKey);
}

std::string messageTitle(MessageId id) {
  const std::string_view key = id.def().titleKey;
  // A title key "=Info" gives "Info" without a language lookup.
  if (key.starts_with('=')) return std::string(key.substr(1));
  return texto(key);
}

AsMessage::AsMessage(MessageId id, MessageKind shownAs) : previous_(pendingId()) {
  // This check must precede the assignment: after a throwing constructor no destructor runs to
  // restore the name.
  if (id.def().kind != shownAs)
    throw Error("the message " + std::string(id.id()) + " is " + kindName(id.def().kind) +
                ", shown as " + kindName(shownAs));
  pendingId() = id.id();
}

AsMessage::~AsMessage() {
  pendingId() = previous_;
}

std::string takeMessageId() {
  // Emptying the view while reading makes a second call return "".
  return std::string(std::exchange(pendingId(), std::string_view()));
}

}  // namespace calvian::dialogs
