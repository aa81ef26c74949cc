#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::mkdata {

// A UTF-8 text source of the data folder, read whole. Blank lines and comment lines (first
// non-blank character '#') are dropped; the other lines keep their line numbers so that every
// complaint about them can name "file:line".
class SourceFile {
 public:
  struct Line {
    int number = 0;    // 1-based
    std::string text;  // without the line end
  };

  // Reads the file; a missing or unreadable file, or bytes that are not UTF-8, throw Error.
  explicit SourceFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  const std::vector<Line>& lines() const { return lines_; }

  // Throws Error with the message "<file>:<line>: <message>".
  [[noreturn]] void fail(int line, std::string_view message) const;
  // Throws Error with the message "<file>: <message>", for faults of the file as a whole.
  [[noreturn]] void fail(std::string_view message) const;

 private:
  std::filesystem::path path_;
  std::vector<Line> lines_;
};

// The text without leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view text);

// The text between single quotes, for messages.
std::string inQuotes(std::string_view text);

// A name usable as a record field or file variable: a letter, then letters, digits and '_',
// at most 63 characters.
bool isIdentifier(std::string_view text);

}  // namespace calvian::mkdata
