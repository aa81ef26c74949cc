/*
 * Reads the pieces of a source line: texts, rows of fields, numbers and section headers.
 * splitFields only finds the borders between fields and hands each piece to parseTextField, which
 * trims it and leaves quoted text to unquote. Bad escapes and malformed numbers throw through
 * file.fail, while a line that is no header just gives an empty view.
 */
#include "mkdata/text_field.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace calvian::mkdata {

namespace {

// The text between the quotes of a quoted field (raw starts with '"'), escapes resolved.
std::string unquote(std::string_view raw, const SourceFile& file, int line) {
  std::string text;
  std::size_t i = 1;
  for (; i < raw.size() && raw[i] != '"'; ++i) {
    if (raw[i] != '\\') {
      text += raw[i];
      continue;
    }
    // A backslash as the last character leaves i at raw.size(), so the check after the loop
    // reports the missing closing quote.
    if (++i == raw.size()) break;
    switch (raw[i]) {
      case '"':
        text += '"';
        break;
      case '\\':
        text += '\\';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      default:
        file.fail(line, std::string("unknown escape \\") + raw[i] +
                            " in quoted text (use \\\" \\\\ \\n or \\t)");
    }
  }
  if (i >= raw.size()) file.fail(line, "quoted text has no closing '\"'");
  if (!trimmed(raw.substr(i + 1)).empty())
    file.fail(line, "unexpected text after the closing '\"' of a quoted text");
  return text;
}

double parseNumber(std::string_view word, const SourceFile& file, int line) {
  if (word == "NaN" || word == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (word == "Inf" || word == "inf") return std::numeric_limits<double>::infinity();
  if (word == "-Inf" || word == "-inf") return -std::numeric_limits<double>::infinity();
  double x = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, x);
  // ptr != end refuses a partly read word such as "1.5x", and a value beyond the range of double
  // sets ec. from_chars also accepts "infinity"; the isinf test refuses it, so only the spellings
  // above work.
  if (ec != std::errc() || ptr != end || std::isnan(x) || std::isinf(x))
    file.fail(line, inQuotes(word) + " is not a number");
  return x;
}

}  // namespace

std::string parseTextField(std::string_view raw, const SourceFile& file, int line) {
  const std::string_view text = trimmed(raw);
  if (text.starts_with('"')) return unquote(text, file, line);
  return std::string(text);
}

std::vector<std::string> splitFields(std::string_view raw, const SourceFile& file, int line) {
  std::vector<std::string> fields;
  bool quoted = false;
  std::size_t start = 0;
  // Goes one step past the last character so that the end can close the final field: "a|b" is cut
  // at i = 1 and i = 3.
  for (std::size_t i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && quoted && raw[i] == '\\') {
      ++i;  // an escaped character never ends the quotes
    } else if (i < raw.size() && raw[i] == '"') {
      quoted = !quoted;
    } else if (i == raw.size() || (!quoted && raw[i] == '|')) {
      fields.push_back(parseTextField(raw.substr(start, i - start), file, line));
      start = i + 1;
    }
  }
  return fields;
}

std::vector<double> parseNumbers(std::string_view raw, const SourceFile& file, int line) {
  std::vector<double> numbers;
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] == ' ' || raw[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t') ++end;
    numbers.push_back(parseNumber(raw.substr(i, end - i), file, line));
    i = end;
  }
  return numbers;
}

std::string_view sectionName(std::string_view text) {
  text = trimmed(text);
  // The size test keeps front() and back() off an empty text. "[]" passes it but still yields an
  // empty name.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return {};
  return trimmed(text.substr(1, text.size() - 2));
}

}  // namespace calvian::mkdata
