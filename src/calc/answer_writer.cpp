#include "calc/answer_writer.h"

#include <charconv>
#include <cmath>

#include "calc/request_reader.h"
#include "platform/value/error.h"

namespace calvian::calc {

std::string formatAnswerNumber(double value) {
  if (!std::isfinite(value)) value = kMissingValue;
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string errorAnswerText(std::string_view reason) {
  std::string line = "error: ";
  // One line of text: control characters become blanks.
  for (char c : reason) {
    const auto u = static_cast<unsigned char>(c);
    line += (u < 0x20 || u == 0x7f) ? ' ' : c;
  }
  if (reason.empty()) line += "the calculation failed";
  return line + "\n";
}

AnswerWriter::AnswerWriter() : text_("OK\n") {}

void AnswerWriter::number(double value) {
  text_ += formatAnswerNumber(value);
  text_ += '\n';
}

void AnswerWriter::numbers(std::span<const double> values) {
  for (double v : values) number(v);
}

void AnswerWriter::block(std::size_t rows, std::size_t columns, std::span<const double> rowMajor) {
  if (rowMajor.size() != rows * columns)
    throw Error("answer block of " + std::to_string(rows) + " x " + std::to_string(columns) +
                " given " + std::to_string(rowMajor.size()) + " values");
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
