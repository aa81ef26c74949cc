#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The group pairs of an ASCII DXF file: a line with an integer group code (leading and trailing
// blanks allowed), then a line with the value. Line ends may be LF or CR LF.
namespace calvian::exchange {

struct DxfGroup {
  int code = 0;
  std::string_view value;  // without its line end; blanks kept
  std::size_t line = 0;    // the line of the code, from 1
  bool malformed = false;  // the code line held no integer: `value` is that line
};

// Reads the pairs one after another. After a code line that holds no integer it reports one
// malformed group and then skips lines up to the next line that reads as code 0, so one damaged
// entity does not shift every later pair.
class DxfGroupReader {
 public:
  explicit DxfGroupReader(std::string_view text) : text_(text) {}
  // The next pair, or nullopt at the end of the text (a code line without a value line ends it).
  std::optional<DxfGroup> next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;
  bool resync_ = false;

  std::optional<std::string_view> nextLine();
};

// The integer of a code line, or nullopt.
std::optional<int> dxfCode(std::string_view line);
// The number of a value line (blanks around it allowed), or nullopt.
std::optional<double> dxfNumber(std::string_view value);
// The text without blanks and tabs around it.
std::string_view dxfTrimmed(std::string_view value);

}  // namespace calvian::exchange
