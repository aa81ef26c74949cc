/*
 * Turns the name/value arguments of the list dialogs into names, texts and numbers, and throws
 * when a value is of the wrong kind.
 */
#include "dialogs/list_pairs.h"

#include "dialogs/text_list.h"
#include "platform/graphics/text_compare.h"
#include "platform/value/error.h"

namespace calvian::dialogs {

using val::Value;

void readPairs(const std::vector<Value>& args, const std::string& unknownMessage,
               const std::function<bool(const std::string&, const Value&)>& take) {
  // Checked before the first pair is handed over, so an odd count leaves the caller's options
  // untouched.
  if (args.size() % 2 != 0) throw Error("Arguments to LISTDLG must come param/value in pairs.");
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string name = args[i].str();
    if (!take(hg::lowerAscii(name), args[i + 1])) throw Error(unknownMessage + name);
  }
}

std::vector<std::string> textRows(const Value& v) {
  // Tested first, so an empty value gives an empty list instead of the error below.
  if (v.isEmpty()) return {};
  if (auto texts = textsOf(v)) return *texts;
  throw Error("Expected a text or a cell array of texts");
}

std::vector<double> numbersOf(const Value& v) {
  if (!v.isNumeric()) throw Error("Expected numbers");
  return v.toVector();
}

}  // namespace calvian::dialogs
