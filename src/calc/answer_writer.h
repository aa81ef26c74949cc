#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace calvian::calc {

// A number as an answer line: the shortest text that reads back to the same double; NaN (and
// the infinities, which an answer never carries) as the missing-value number 123412341234.
std::string formatAnswerNumber(double value);

// The whole answer of a failed calculation: "error: <reason>" on one line.
std::string errorAnswerText(std::string_view reason);

// Builds the answer of a successful calculation: the line "OK", then one number per line.
// Lines end with LF.
class AnswerWriter {
 public:
  AnswerWriter();

  void number(double value);
  void numbers(std::span<const double> values);
  // A block: rows, columns, then the values row by row (rowMajor holds rows * columns values).
  void block(std::size_t rows, std::size_t columns, std::span<const double> rowMajor);
  // A 1 x k block; an empty list gives the empty block.
  void row(std::span<const double> values);
  // The block with no values: 0, 0.
  void emptyBlock();

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace calvian::calc
