/*
 * Gathers the texts of either input form one at a time and hands each to a shared trimming helper,
 * which appends to the result just what is left between the outer invisible units. The output can
 * therefore be shorter than the input.
 */
#include "mainwin/noblank.h"

#include "platform/value/error.h"

namespace calvian {
namespace {

bool invisible(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0;
}

void addTrimmed(const std::u16string& row, std::vector<val::Value>& out) {
  std::size_t first = 0, last = row.size();
  while (first < last && invisible(row[first])) ++first;
  while (last > first && invisible(row[last - 1])) --last;
  // When everything is invisible, first meets last and the text is dropped; inner blanks stay, so
  // " a b " gives "a b".
  if (first < last) out.push_back(val::Value::fromUtf16(row.substr(first, last - first)));
}

}  // namespace

val::Value noblank(const val::Value& s) {
  if (s.isEmpty()) return val::Value::empty(s.kind());
  std::vector<val::Value> out;
  if (s.isChar()) {
    const std::u16string& units = s.utf16();
    const std::size_t rows = s.rows(), cols = s.cols();
    for (std::size_t r = 0; r < rows; ++r) {
      std::u16string row;
      // Units are stored column by column: with 2 rows, row 0 takes units 0, 2, 4.
      for (std::size_t c = 0; c < cols; ++c) row += units[r + rows * c];
      addTrimmed(row, out);
    }
  } else if (s.isCell()) {
    for (const val::Value& v : s.cells()) {
      if (!v.isChar()) throw Error("noblank: a cell list must hold texts");
      addTrimmed(v.utf16(), out);
    }
  } else {
    throw Error("noblank: expected a text matrix or a cell list of texts");
  }
  return val::Value::cellColumn(std::move(out));
}

}  // namespace calvian
