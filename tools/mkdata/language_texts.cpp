/*
 * Collects 'KEY = text' lines into entries and turns them into one record with a field per key.
 * The form of the key decides the kind of the entry, and repeated lines of a list or block add to
 * the entry their first line opened. Entries stay in a vector in source order, while a map from
 * key to position finds them again. languageFile wraps the record and ties it to the file name.
 */
#include "mkdata/language_texts.h"

#include <map>
#include <string>
#include <vector>

#include "mkdata/text_field.h"

namespace calvian::mkdata {

namespace {

enum class EntryKind { Text, List, Block };

const char* kindWord(EntryKind kind) {
  switch (kind) {
    case EntryKind::Text:
      return "a text";
    case EntryKind::List:
      return "a list ([])";
    case EntryKind::Block:
      return "a block of rows ([row])";
  }
  return "?";
}

// A Text entry holds exactly one text, a List or Block one per source line, in order.
struct Entry {
  std::string key;
  EntryKind kind = EntryKind::Text;
  int firstLine = 0;
  std::vector<std::string> texts;
};

struct KeyPart {
  std::string key;
  EntryKind kind = EntryKind::Text;
};

// Trims, cuts the suffix, then trims again, so ' COLOR [] ' gives the key COLOR with kind List.
KeyPart parseKey(std::string_view raw, const SourceFile& file, int line) {
  std::string_view key = trimmed(raw);
  EntryKind kind = EntryKind::Text;
  if (key.ends_with("[]")) {
    kind = EntryKind::List;
    key.remove_suffix(2);
  } else if (key.ends_with("[row]")) {
    kind = EntryKind::Block;
    key.remove_suffix(5);
  }
  key = trimmed(key);
  if (!isIdentifier(key)) {
    file.fail(line, inQuotes(trimmed(raw)) +
                        " is not a key (a letter, then letters, digits or '_', at most 63; "
                        "optionally followed by [] or [row])");
  }
  return {std::string(key), kind};
}

val::Value entryValue(const Entry& entry) {
  switch (entry.kind) {
    case EntryKind::Text:
      // front() needs no test for an empty vector, because parseLanguageTexts opens each entry
      // with its first text.
      return val::Value(entry.texts.front());
    case EntryKind::List:
      return val::Value::cellOfTexts(entry.texts);
    case EntryKind::Block:
      return val::Value::textRows(entry.texts);
  }
  return {};
}

}  // namespace

val::Value parseLanguageTexts(const SourceFile& file) {
  std::vector<Entry> entries;
  // Holds positions, not pointers, as push_back may move the entries.
  std::map<std::string, std::size_t, std::less<>> index;
  for (const SourceFile::Line& line : file.lines()) {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) file.fail(line.number, "expected 'KEY = text'");
    const KeyPart key = parseKey(std::string_view(line.text).substr(0, equals), file, line.number);
    std::string text =
        parseTextField(std::string_view(line.text).substr(equals + 1), file, line.number);

    const auto found = index.find(key.key);
    if (found == index.end()) {
      index.emplace(key.key, entries.size());
      entries.push_back({key.key, key.kind, line.number, {std::move(text)}});
      continue;
    }
    Entry& entry = entries[found->second];
    const std::string first = " (first at line " + std::to_string(entry.firstLine) + ")";
    if (entry.kind != key.kind)
      file.fail(line.number, inQuotes(key.key) + " was " + kindWord(entry.kind) + first +
                                 " and cannot also be " + kindWord(key.kind));
    if (key.kind == EntryKind::Text)
      file.fail(line.number, inQuotes(key.key) + " is defined twice" + first);
    // Only the newest entry may grow. With A[], B, A[] the third line finds A at 0 while entries
    // has 2 elements, so 0 + 1 != 2 and it fails.
    if (found->second + 1 != entries.size())
      file.fail(line.number, "the lines of '" + key.key +
                                 "' must stay together, other keys came between" + first);
    entry.texts.push_back(std::move(text));
  }
  if (entries.empty()) file.fail("holds no text");

  val::Value record = val::Value::structure();
  for (const Entry& entry : entries) record.setField(entry.key, entryValue(entry));
  return record;
}

val::MatVariables languageFile(const std::filesystem::path& source) {
  const SourceFile file(source);
  val::Value texts = parseLanguageTexts(file);
  // For es.txt the code is es, and Idioma must hold that same text.
  const std::string code = source.stem().string();
  const val::Value* idioma = texts.findField("Idioma");
  if (idioma == nullptr || !idioma->isText(code))
    file.fail("the key Idioma must be the language code of the file name, \"" + code + "\"");
  return {{"TEXTOS", std::move(texts)}};
}

}  // namespace calvian::mkdata
