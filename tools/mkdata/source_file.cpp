/*
 * Loads a text file into numbered lines, and gives the parsers their small text helpers and a
 * common way to report faults. The constructor reads the whole file, cuts it at line feeds, checks
 * the encoding of each line and keeps only those with content. Both fail overloads throw, so no
 * caller continues past a fault, and a failed load leaves no object behind.
 */
#include "mkdata/source_file.h"

#include <fstream>
#include <sstream>

#include "platform/value/error.h"

namespace calvian::mkdata {

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when it is malformed
// (stray continuation byte, truncated, overlong, surrogate or beyond U+10FFFF).
std::size_t utf8SequenceLength(std::string_view bytes) {
  // Where char is signed, a byte such as 0xE2 would be negative without the cast and pass the test
  // for values below 0x80.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // C0 80 decodes to 0, below the smallest value 0x80 for two bytes, so it is refused as overlong.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = utf8SequenceLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

bool isSkipped(std::string_view line) {
  const std::string_view t = trimmed(line);
  return t.empty() || t.front() == '#';
}

}  // namespace

SourceFile::SourceFile(std::filesystem::path path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) fail("cannot be read");
  std::ostringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark is not content

  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // The file is opened in binary mode, so the carriage return of a CRLF line end is still
    // present.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Counted before a line can be dropped, so the numbers match the file on disk.
    ++number;
    // Runs before the skip test, so comment lines must be valid UTF-8 too.
    if (!isValidUtf8(line)) fail(number, "the line is not valid UTF-8");
    if (!isSkipped(line)) lines_.push_back({number, std::string(line)});
    start = end + 1;
  }
}

void SourceFile::fail(int line, std::string_view message) const {
  throw Error(path_.generic_string() + ":" + std::to_string(line) + ": " + std::string(message));
}

void SourceFile::fail(std::string_view message) const {
  throw Error(path_.generic_string() + ": " + std::string(message));
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string inQuotes(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

bool isIdentifier(std::string_view text) {
  // Explicit ASCII ranges keep the result independent of the locale.
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || text.size() > 63 || !letter(text.front())) return false;
  for (char c : text)
    if (!letter(c) && !digit(c) && c != '_') return false;
  return true;
}

}  // namespace calvian::mkdata
