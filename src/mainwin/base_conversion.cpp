/*
 * Turns whole numbers into rows of letter digits and such rows back into numbers. Writing checks
 * its input, finds one width that fits the largest value, then fills the digits from right to
 * left. Reading first brings each accepted form of code to rows of equal length, then sums the
 * digits from left to right. Text matrices are stored column by column, so both directions index
 * them as row + rows * column.
 */
#include "mainwin/base_conversion.h"

#include <cmath>

#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

// Up to this limit a double holds each whole number exactly, so the floor and fmod steps below
// lose no digit.
constexpr double kMaxValue = 4503599627370496.0;  // 2^52

// The finite test is needed because infinity equals its own floor.
bool whole(double v) {
  return std::isfinite(v) && std::floor(v) == v;
}

bool isBlank(char16_t c) {
  return c == u' ' || c == 0;
}

// The rows of a code argument as UTF-16 texts of equal length.
std::vector<std::u16string> codeRows(const Value& h) {
  std::vector<std::u16string> rows;
  if (h.isCell()) {
    std::size_t width = 0;
    for (const Value& v : h.cells()) {
      if (!v.isChar() && !v.isEmpty()) throw Error("base2decMORVELA: the codes must be texts");
      rows.push_back(v.isChar() ? v.utf16() : std::u16string());
      width = std::max(width, rows.back().size());
    }
    // Shorter codes get blanks on the right; base2decMORVELA later moves those to the front, so
    // they don't change the value.
    for (auto& r : rows) r.resize(width, u' ');
    return rows;
  }
  if (!h.isChar()) throw Error("base2decMORVELA: the codes must be texts");
  const std::size_t nr = h.rows(), nc = h.cols();
  for (std::size_t r = 0; r < nr; ++r) {
    std::u16string row;
    for (std::size_t c = 0; c < nc; ++c) row += h.utf16()[r + nr * c];
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

Value dec2baseMORVELA(const Value& d, double b, std::optional<double> nin) {
  // Input that isn't numeric becomes -1, which the range check below refuses with the usual
  // message.
  std::vector<double> values = d.isNumeric() ? d.toVector() : std::vector<double>{-1};
  for (double v : values)
    if (!whole(v) || v < 0 || v > kMaxValue) throw Error("D must be an integer, 0 <= D <= 2^52.");
  if (!whole(b) || b < 2 || b > 36) throw Error("B must be an integer, 2 <= B <= 36.");
  double largest = 0;
  for (double v : values) largest = std::max(largest, v);
  // A rounded logarithm is only a first guess and may be too low; the loop below raises n until
  // b^n exceeds each value. For 26 in base 26 the guess is 1, but 26^1 is not above 26, so n
  // becomes 2 and the code is "BA".
  int n = std::max(1, static_cast<int>(std::lround(std::log2(largest + 1) / std::log2(b))));
  auto someNotBelow = [&](double limit) {
    for (double v : values)
      if (!(limit > v)) return true;
    return false;
  };
  while (someNotBelow(std::pow(b, n))) ++n;
  // nin can widen the codes but never cut them.
  if (nin && *nin > n) n = static_cast<int>(*nin);

  const std::size_t rows = values.size(), cols = static_cast<std::size_t>(n);
  std::vector<std::vector<int>> digits(rows, std::vector<int>(cols, 0));
  int pos = n - 1;
  for (std::size_t i = 0; i < rows; ++i) digits[i][pos] = static_cast<int>(std::fmod(values[i], b));
  auto anyLeft = [&] {
    for (double v : values)
      if (v != 0) return true;
    return false;
  };
  // Stops once all values are down to 0. Columns not reached keep their initial 0 and so come out
  // as the "A" padding.
  while (pos > 0 && anyLeft()) {
    --pos;
    for (std::size_t i = 0; i < rows; ++i) {
      values[i] = std::floor(values[i] / b);
      digits[i][pos] = static_cast<int>(std::fmod(values[i], b));
    }
  }
  std::u16string columnMajor(rows * cols, u'A');
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t c = 0; c < cols; ++c) {
      const int k = digits[i][c];
      columnMajor[i + rows * c] = static_cast<char16_t>(k < 26 ? u'A' + k : u'a' + (k - 26));
    }
  return Value::chars({rows, cols}, std::move(columnMajor));
}

Value base2decMORVELA(const Value& h, double b) {
  if (h.isEmpty()) return Value();
  std::vector<std::u16string> rows = codeRows(h);
  // One blank anywhere switches on the treatment for all rows; a row without blanks passes through
  // it unchanged.
  bool blanks = false;
  for (const auto& r : rows)
    for (char16_t c : r) blanks = blanks || isBlank(c);
  std::vector<double> out;
  for (std::u16string row : rows) {
    if (blanks) {
      std::size_t end = row.size();
      while (end > 0 && isBlank(row[end - 1])) --end;
      // Trailing blanks move to the front as "0", which sorts below "A" and so counts as zero: "B
      // " becomes "0B" and reads as 1. Blanks inside a code become zero digits in place.
      row = std::u16string(row.size() - end, u'0') + row.substr(0, end);
      for (char16_t& c : row)
        if (isBlank(c)) c = u'0';
    }
    double sum = 0;
    for (char16_t c : row) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      if (c > u'Z') throw Error("base2decMORVELA: a code may hold only letters and digits");
      const double value = c < u'A' ? 0 : c - u'A';
      // Each step shifts the sum by one digit: "BA" in base 26 gives 1, then 1 * 26 + 0 = 26.
      sum = sum * b + value;
    }
    out.push_back(sum);
  }
  return Value::column(out);
}

}  // namespace calvian
