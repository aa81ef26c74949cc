#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/error.h"
#include "platform/value/mapped_file.h"

namespace calvian::calc {

// A request that does not have the layout its helper expects. The message names the field.
struct RequestError : Error {
  using Error::Error;
};

// The number the calling program writes where a value is missing ("not given").
inline constexpr double kMissingValue = 123412341234.0;

// How one numeric line of a request reads.
struct NumberLine {
  enum class Kind {
    Value,     // a number, NaN and the infinities included
    Empty,     // "[]"
    NotGiven,  // the missing-value number
  };
  Kind kind = Kind::Value;
  double value = 0;  // NaN unless kind is Value
};

// Reads a numeric line: an integer, a real in C notation (decimal or hexadecimal), NaN, Inf,
// -Inf, "[]" or the missing-value number; blanks around it are ignored. nullopt for anything
// else, an out-of-range magnitude included.
std::optional<NumberLine> parseNumberLine(std::string_view line);

// A piece of request text fit to quote in an error line: at most the first 32 bytes, each byte
// outside printable ASCII written as \xNN, "..." added when the text was cut.
std::string inputExcerpt(std::string_view text);

// The size of the blocks a large request is split into and read on several cores (1 MiB). The
// fuzzing harnesses make it small, so that their short inputs take the parallel path.
void setRequestBlockBytes(std::size_t bytes);

// Splits text at CR, LF or CR LF. A terminator after the last line opens no further line.
std::vector<std::string_view> splitLines(std::string_view text);

// The bytes of a request: a text held in memory, or the pages of a file mapped read-only as the
// system keeps them, so that a request of hundreds of megabytes is neither copied nor given new
// memory to be read.
class RequestBytes {
 public:
  RequestBytes() = default;
  RequestBytes(std::string text) : text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  // The bytes of `file` mapped; an empty text for an empty file. Throws calvian::Error when the
  // file cannot be opened or mapped.
  static RequestBytes mapped(const std::filesystem::path& file);

  std::string_view view() const { return map_ ? map_->view() : text_; }

 private:
  std::string text_;
  std::optional<val::MappedFile> map_;
};

// Reads the fields of a request one after the other. The request is plain text, one value per
// line; its two first lines are credentials and are skipped. Each reading function names the
// field it reads so that a malformed request gives a RequestError saying which field is wrong.
class RequestReader {
 public:
  explicit RequestReader(std::string text) : RequestReader(RequestBytes(std::move(text))) {}
  explicit RequestReader(RequestBytes bytes);

  // A text field: the line as it is.
  std::string text(std::string_view field);
  // A numeric field; nullopt when empty ("[]") or not given.
  std::optional<double> optionalNumber(std::string_view field);
  // A numeric field that must be given (NaN and the infinities are numbers here).
  double number(std::string_view field);
  // A field holding a whole number (counts, codes, degrees).
  long long integer(std::string_view field);
  // A vector field: a count line, then that many numeric lines. Missing and empty elements read
  // as NaN.
  std::vector<double> vector(std::string_view field);
  // The count of values the vector field on the next lines announces, read without moving on: a
  // helper weighs what the field will take before reading it. A count that is not one gives the
  // RequestError that reading the field would.
  std::size_t nextCount(std::string_view field);

  // A 2 x N field: a count line N, the N elements of row 1, the count N again, row 2.
  struct TwoRows {
    std::vector<double> first, second;
  };
  TwoRows twoRows(std::string_view field);

  // Whether every line has been read.
  bool atEnd() const { return next_ >= lineCount_; }
  // How many lines are left to read.
  std::size_t remaining() const { return atEnd() ? 0 : lineCount_ - next_; }
  // Passes over the next lines without reading them (at most to the end).
  void skip(std::size_t count) { seek(next_ + std::min(count, remaining())); }
  // Frees the request text once the fields needed are read; the reader is then at its end.
  void release();

 private:
  // A stretch of the text that begins at a line start, and the number of its first line.
  struct Block {
    std::size_t begin, firstLine;
  };

  std::string_view nextLine(std::string_view field);
  double element(std::string_view field, std::size_t index);
  std::size_t countLine(std::string_view field);
  // Moves the reader to the start of line `line` (lineCount_ for the end of the text).
  void seek(std::size_t line);
  [[noreturn]] void fail(std::string_view field, const std::string& problem) const;

  RequestBytes bytes_;
  std::string_view text_;  // bytes_.view()
  // The text's blocks, with a closing entry at the end of the text holding the line count.
  std::vector<Block> blocks_;
  std::size_t lineCount_ = 0;
  std::size_t next_ = 0;  // the line read next
  std::size_t at_ = 0;    // where that line starts in the text
};

}  // namespace calvian::calc
