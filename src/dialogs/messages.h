#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The program's messages: every error, warning and information box, question, input dialog and
// preference question the program shows is a row of one table (message_table.h), and every place
// that shows one names its row:
//   dialogs::errorAndWait("ERRORSinPuntos"_msg);
// A name that is no row of the table does not compile. The window the row opens carries the
// row's name (application data "MessageId"), so what is shown can be told by what it is.
namespace calvian::dialogs {

enum class MessageKind { Error, Warning, Information, Question, Input, Preference, Message };

struct MessageDef {
  std::string_view id;
  MessageKind kind;
  // The language key of the title, or of its text (a text made where the message is shown has
  // none: "" ); a title that is no language text is written as it is, after "=".
  std::string_view titleKey;
  std::string_view textKey;
};

}  // namespace calvian::dialogs

#include "dialogs/message_table.h"

namespace calvian::dialogs {

// A row of the table, named at compile time.
class MessageId {
 public:
  consteval MessageId(const char* id) : index_(find(id)) {}
  // A row named by a text made while the program runs (a key a check returned); Error when no row
  // has that name.
  static MessageId named(std::string_view id);

  const MessageDef& def() const { return kMessages[index_]; }
  std::string_view id() const { return def().id; }

 private:
  static consteval std::size_t find(std::string_view id) {
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
      if (kMessages[i].id == id) return i;
    throw "no message of that name in the table of messages";
  }
  struct AtRow {};
  constexpr MessageId(AtRow, std::size_t index) : index_(index) {}
  std::size_t index_;
};

std::span<const MessageDef> everyMessage();
const char* kindName(MessageKind kind);

// The text and the title of a row as the user's language gives them; a title that is no language
// text as it is.
std::string messageText(MessageId id);
std::string messageTitle(MessageId id);

// While it lives, the next dialog window made is the row's: it carries the row's name. A row
// shown by a builder of another kind throws Error.
class AsMessage {
 public:
  AsMessage(MessageId id, MessageKind shownAs);
  ~AsMessage();
  AsMessage(const AsMessage&) = delete;
  AsMessage& operator=(const AsMessage&) = delete;

 private:
  std::string_view previous_;
};

// The name a dialog window made now carries ("" outside every AsMessage); taken once.
std::string takeMessageId();

}  // namespace calvian::dialogs

namespace calvian {

// "ERRORSinPuntos"_msg: the row of that name; in namespace calvian, so every subsystem finds it.
consteval dialogs::MessageId operator""_msg(const char* id, std::size_t) {
  return dialogs::MessageId(id);
}

}  // namespace calvian
