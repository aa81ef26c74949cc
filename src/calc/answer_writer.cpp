/*
 * Turns results into the line-based answer text: "OK" and one number per line, or a single error
 * line. Single numbers, lists and blocks share one number formatter, so a value reads the same
 * wherever it appears. The writer only appends, so the order of calls is the order of the answer.
 */
#include "calc/answer_writer.h"

#include <charconv>
#include <cmath>

#include "calc/request_reader.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// Writes the answer text of a number at `out` (room for 32 characters); returns its end.
char* answerNumberAt(char* out, double value) {
  // to_chars would write "nan" or "inf" here, which is not a number line.
  if (!std::isfinite(value)) value = kMissingValue;
  return std::to_chars(out, out + 32, value).ptr;
}

}  // namespace

std::string formatAnswerNumber(double value) {
  char buffer[32];
  return std::string(buffer, answerNumberAt(buffer, value));
}

std::string errorAnswerText(std::string_view reason) {
  std::string line = "error: ";
  // One line of text: control characters become blanks.
  for (char c : reason) {
    // As unsigned, bytes from 0x80 up are not mistaken for control characters, so UTF-8 text
    // passes unchanged. "bad\nfile" becomes "error: bad file".
    const auto u = static_cast<unsigned char>(c);
    line += (u < 0x20 || u == 0x7f) ? ' ' : c;
  }
  if (reason.empty()) line += "the calculation failed";
  return line + "\n";
}

AnswerWriter::AnswerWriter() : text_("OK\n") {}

void AnswerWriter::number(double value) {
  char buffer[33];
  char* end = answerNumberAt(buffer, value);
  *end++ = '\n';
  text_.append(buffer, end);
}

void AnswerWriter::numbers(std::span<const double> values) {
  // Numbers written straight into the text, a line at most 25 characters long.
  std::size_t used = text_.size();
  // Room for the worst case, 32 characters and a line feed for each value; the unused tail is cut
  // off at the end.
  text_.resize(used + 33 * values.size());
  for (double v : values) {
    char* end = answerNumberAt(text_.data() + used, v);
    *end++ = '\n';
    used = std::size_t(end - text_.data());
  }
  text_.resize(used);
}

void AnswerWriter::block(std::size_t rows, std::size_t columns, std::span<const double> rowMajor) {
  // Checked before anything is appended, so a mismatch leaves the answer as it was.
  if (rowMajor.size() != rows * columns)
    throw Error("answer block of " + std::to_string(rows) + " x " + std::to_string(columns) +
                " given " + std::to_string(rowMajor.size()) + " values");
  // A block with either size zero is written as 0, 0, so 0 x 5 does not keep its 5.
  if (rows == 0 || columns == 0) {
    emptyBlock();
    return;
  }
  number(double(rows));
  number(double(columns));
  numbers(rowMajor);
}

void AnswerWriter::row(std::span<const double> values) {
  block(values.empty() ? 0 : 1, values.size(), values);
}

void AnswerWriter::emptyBlock() {
  number(0);
  number(0);
}

}  // namespace calvian::calc
