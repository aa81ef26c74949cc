/*
 * Turns layer names into DXF symbol names in two independent steps: validChars maps one name to
 * the restricted character set when restrictedNames says the release needs it, and distinctNames
 * separates names that have become equal in a list. Neither step calls the other, so a caller
 * needing both applies distinctNames to the mapped names.
 */
#include "exchange/valid_chars.h"

#include <map>

#include "platform/value/value.h"

namespace calvian::exchange {

bool restrictedNames(std::string_view acadVersion) {
  if (acadVersion.empty()) return true;
  for (std::string_view release : {"14", "13", "11", "10", "9"})
    if (acadVersion.find(release) != std::string_view::npos) return true;
  return false;
}

std::string validChars(std::string_view txtin, std::string_view acadVersion) {
  if (!restrictedNames(acadVersion)) return std::string(txtin);
  // Character by character (UTF-16 units), so an accented letter gives one "_".
  std::string out;
  for (char16_t c : val::utf8ToUtf16(txtin)) {
    // Every unit outside ASCII becomes "_", so a character stored as a surrogate pair gives two.
    char ch = c < 0x80 ? static_cast<char>(c) : '_';
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    const bool keep =
        (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '$' || ch == '_' || ch == '-';
    out += keep ? ch : '_';
  }
  return out;
}

std::vector<std::string> distinctNames(std::vector<std::string> names) {
  // DXF readers compare symbol names without regard to letter case.
  const auto key = [](const std::string& name) {
    std::string k = name;
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  };
  // A lengthened name can meet another entry, so rounds repeat until all keys differ: "A", "a",
  // "A_" becomes "A_", "a", "A_" and then "A__", "a", "A_".
  for (;;) {
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < names.size(); ++i) last[key(names[i])] = i;
    if (last.size() == names.size()) return names;
    std::vector<std::string> keys;
    for (const std::string& n : names) keys.push_back(key(n));
    for (std::size_t i = 0; i < names.size(); ++i)
      if (last.at(keys[i]) != i) names[i] += '_';
  }
}

}  // namespace calvian::exchange
