/*
 * Turns doubles into text and text into doubles, singly or as matrices, and builds ranges and
 * decimal roundings. Digits are written by std::to_chars and read by std::from_chars, which ignore
 * the process locale; NaN and infinities are handled apart. The readers share one number parser,
 * strict about words for str2num and lenient for str2double. Matrix elements lie column by column,
 * so row r, column c is at c * rows + r.
 */
#include "platform/value/text_number.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/value/error.h"

namespace calvian::val {

namespace {

// Null means x is finite and the caller must write the digits itself; to_chars would spell these
// values in lower case.
const char* specialText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  return nullptr;
}

// "%.<precision>g" in the C locale.
std::string gText(double x, int precision) {
  if (const char* s = specialText(x)) return s;
  precision = std::clamp(precision, 1, 340);
  std::string buf(static_cast<std::size_t>(precision) + 32, '\0');
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, precision);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// All the digits of an integer-valued double, as "%d" prints it ("0" for -0).
std::string integerText(double x) {
  if (const char* s = specialText(x)) return s;
  // Catches -0 too, which compares equal to 0 and would otherwise be written "-0".
  if (x == 0.0) return "0";
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

// NaN and infinities count as whole, so that one of them in a matrix of integers does not push the
// other elements to the %g form.
bool isIntegerValued(double x) {
  return !std::isfinite(x) || x == std::trunc(x);
}

// Significant digits of num2str's default format for numbers up to `largest` in magnitude:
// enough for the integer part plus four more, at least five, at most sixteen.
int defaultDigits(double largest) {
  // Zero has no logarithm, and num2str passes 0 when no element is finite.
  if (!(largest > 0.0) || !std::isfinite(largest)) return 5;
  // 123.456 gives 2 + 5 = 7 digits; 0.05 gives -2 + 5 = 3, raised to 5.
  const int integerDigits = static_cast<int>(std::floor(std::log10(largest)));
  return std::clamp(integerDigits + 5, 5, 16);
}

// Lays out element texts (column-major, rows x cols) as num2str does: every element right-aligned
// to the widest one, columns two blanks apart, then the blank columns that every row begins
// with removed.
Value layoutBlock(const std::vector<std::string>& texts, std::size_t rows, std::size_t cols) {
  std::size_t width = 0;
  for (const std::string& t : texts) width = std::max(width, t.size());
  std::vector<std::string> lines(rows);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c) {
      const std::string& t = texts[c * rows + r];
      if (c > 0) lines[r] += "  ";
      lines[r].append(width - t.size(), ' ');
      lines[r] += t;
    }
  // The smallest indent among the rows. The row [1 100] is first padded to "  1  100" and loses
  // two blanks; in the column 1, 100 the second row has no indent, so nothing is cut.
  std::size_t common = std::string::npos;
  for (const std::string& l : lines) common = std::min(common, l.find_first_not_of(' '));
  if (common == std::string::npos) common = 0;
  for (std::string& l : lines) l.erase(0, common);
  return rows == 1 ? Value(lines[0]) : Value::textRows(lines);
}

std::span<const double> numbersForText(const Value& x, const char* what) {
  if (!x.isNumeric())
    throw Error(std::string(what) + ": expected numbers, got a " + kindName(x.kind()) + " value");
  return x.numbers();
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Just a is lowered: b must already be in lower case.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
           return std::tolower(static_cast<unsigned char>(p)) == q;
         });
}

// Parses a decimal number "[+-]digits[.digits][(e|d)[+-]digits]" or Inf/NaN filling the whole
// text; `strictWords` accepts only the spellings "Inf", "inf", "NaN" and "nan".
std::optional<double> parseNumber(std::string_view s, bool strictWords) {
  bool negative = false;
  // The sign is taken off here and put back at the end, because from_chars refuses a leading plus;
  // this also makes "-0" give -0.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // The runtime's own spellings only when strict (the names inf and nan), any case otherwise.
  const auto word = [&](std::string_view lower, std::string_view proper) {
    return strictWords ? (s == lower || s == proper) : equalsNoCase(s, lower);
  };
  if (word("inf", "Inf")) return negative ? -HUGE_VAL : HUGE_VAL;
  if (word("nan", "NaN")) return std::nan("");
  // Collects the number in the form from_chars reads, with a d exponent turned into e: "1d3"
  // becomes "1e3".
  std::string text;
  std::size_t i = 0, digits = 0;
  const auto takeDigits = [&] {
    std::size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') text += s[i++], ++n;
    return n;
  };
  digits += takeDigits();
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    digits += takeDigits();
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    text += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += s[i++];
    if (takeDigits() == 0) return std::nullopt;
  }
  // Anything left over makes the whole text fail, so "1,5" is not read as 1.
  if (i != s.size()) return std::nullopt;
  double x = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
  // from_chars reports overflow and underflow with the same code, so strtod_l has to tell them
  // apart.
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the double range: overflow gives Inf and underflow 0, as strtod does.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    x = strtod_l(text.c_str(), nullptr, c);
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -x : x;
}

// One row of a str2num text: elements separated by blanks, or by one comma with blanks around.
bool parseRow(std::string_view row, std::vector<double>& out, bool& allLogical) {
  std::size_t i = 0;
  bool expectElement = true;  // after the start or a comma
  bool sawComma = false;
  while (i < row.size()) {
    if (isBlank(row[i])) {
      ++i;
      continue;
    }
    if (row[i] == ',') {
      if (expectElement) return false;  // ",1" or "1,,2"
      expectElement = sawComma = true;
      ++i;
      continue;
    }
    // The token runs to the next blank or comma, signs included, so "1-2" reaches the parser whole
    // and is refused instead of being read as two elements.
    std::size_t end = i;
    while (end < row.size() && !isBlank(row[end]) && row[end] != ',') ++end;
    const std::string_view token = row.substr(i, end - i);
    // The words leave allLogical alone, while a number clears it: "true 2" becomes the double row
    // [1 2].
    if (token == "true" || token == "false") {
      out.push_back(token == "true" ? 1.0 : 0.0);
    } else {
      const auto x = parseNumber(token, true);
      if (!x) return false;
      out.push_back(*x);
      allLogical = false;
    }
    expectElement = sawComma = false;
    i = end;
  }
  return true;
}

}  // namespace

// ---- num2str ------------------------------------------------------------------------------

std::string num2str(double x) {
  if (isIntegerValued(x)) return integerText(x);
  return gText(x, defaultDigits(std::fabs(x)));
}

std::string num2str(double x, int precision) {
  return gText(x, precision);
}

Value num2str(const Value& x) {
  if (x.isChar()) return x;
  if (x.isEmpty()) return Value::empty(Kind::Char);
  const auto numbers = numbersForText(x, "num2str");
  // One fraction anywhere switches the whole matrix to the %g form, with digits chosen from the
  // largest finite element: [0.5 1000.25] uses 3 + 5 = 8 digits for both.
  const bool integers = std::all_of(numbers.begin(), numbers.end(), isIntegerValued);
  double largest = 0.0;
  for (double v : numbers)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  const int digits = defaultDigits(largest);
  std::vector<std::string> texts;
  texts.reserve(numbers.size());
  for (double v : numbers) texts.push_back(integers ? integerText(v) : gText(v, digits));
  return layoutBlock(texts, x.rows(), x.cols());
}

Value num2str(const Value& x, int precision) {
  if (x.isChar()) return x;
  if (x.isEmpty()) return Value::empty(Kind::Char);
  const auto numbers = numbersForText(x, "num2str");
  std::vector<std::string> texts;
  texts.reserve(numbers.size());
  // Whole numbers take the %g form here as well, so 123456 with precision 3 reads "1.23e+05".
  for (double v : numbers) texts.push_back(gText(v, precision));
  return layoutBlock(texts, x.rows(), x.cols());
}

// ---- mat2str ------------------------------------------------------------------------------

std::string mat2str(const Value& x, int precision) {
  if (x.dims().size() > 2) throw Error("mat2str: the value must be two-dimensional");
  const std::size_t rows = x.rows(), cols = x.cols();
  if (x.isChar()) {
    if (x.isEmpty()) return "''";
    std::vector<std::string> lines = x.textLines();
    std::string out = rows > 1 ? "[" : "";
    for (std::size_t r = 0; r < rows; ++r) {
      if (r > 0) out += ';';
      out += '\'';
      for (char c : lines[r]) out += (c == '\'') ? std::string("''") : std::string(1, c);
      out += '\'';
    }
    return rows > 1 ? out + "]" : out;
  }
  const auto numbers = numbersForText(x, "mat2str");
  if (x.isEmpty())
    return std::string(x.isLogical() ? "false(" : "zeros(") + std::to_string(rows) + "," +
           std::to_string(cols) + ")";
  const auto element = [&](double v) -> std::string {
    if (x.isLogical()) return v != 0.0 ? "true" : "false";
    // -0 loses its sign here, which the %g form would keep.
    if (v == 0.0) return "0";
    return gText(v, precision);
  };
  if (numbers.size() == 1) return element(numbers[0]);
  std::string out = "[";
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0) out += ';';
    for (std::size_t c = 0; c < cols; ++c) {
      if (c > 0) out += ' ';
      out += element(numbers[c * rows + r]);
    }
  }
  return out + "]";
}

// ---- str2double, str2num ------------------------------------------------------------------

double str2double(std::string_view text) {
  return parseNumber(trimmed(text), false).value_or(std::nan(""));
}

Value str2double(const Value& cellOrText) {
  const auto one = [](const Value& v) {
    // A char block of several rows, or of none, gives NaN.
    return (v.isChar() && v.rows() == 1) ? str2double(v.str()) : std::nan("");
  };
  if (!cellOrText.isCell()) return Value(one(cellOrText));
  std::vector<double> out;
  out.reserve(cellOrText.numel());
  for (const Value& v : cellOrText.cells()) out.push_back(one(v));
  return Value::array(cellOrText.dims(), std::move(out));
}

std::optional<Value> str2num(std::string_view text) {
  std::string_view body = trimmed(text);
  if (!body.empty() && body.front() == '[') {
    // A lone "[" fails this test, so at least two characters remain for the substr below.
    if (body.back() != ']') return std::nullopt;
    body = body.substr(1, body.size() - 2);
  }
  // An inner bracket is refused, so "[1 2][3]" does not pass although it begins and ends like one
  // matrix.
  if (body.find_first_of("[]") != std::string_view::npos) return std::nullopt;

  std::vector<std::vector<double>> rows;
  bool allLogical = true;
  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t end = std::min(body.find_first_of(";\n\r", start), body.size());
    std::vector<double> row;
    if (!parseRow(body.substr(start, end - start), row, allLogical)) return std::nullopt;
    // Blank rows are skipped, so a ";" followed by a newline, or a line ending in \r\n, adds no
    // extra row.
    if (!row.empty()) {
      if (!rows.empty() && rows.front().size() != row.size()) return std::nullopt;
      rows.push_back(std::move(row));
    }
    start = end + 1;
  }
  if (rows.empty()) return Value();
  const std::size_t nr = rows.size(), nc = rows.front().size();
  std::vector<double> data(nr * nc);
  for (std::size_t r = 0; r < nr; ++r)
    for (std::size_t c = 0; c < nc; ++c) data[c * nr + r] = rows[r][c];
  return allLogical ? Value::logicalMatrix(nr, nc, std::move(data))
                    : Value::matrix(nr, nc, std::move(data));
}

// ---- colon, rounding, shortest text -------------------------------------------------------

std::vector<double> colon(double a, double step, double b) {
  if (std::isnan(a) || std::isnan(step) || std::isnan(b)) return {std::nan("")};
  // Ranges that hold nothing are settled before the check for infinities: 0:-1:Inf is empty and
  // does not throw. When a equals b, a step other than zero goes on to give one element.
  if (step == 0.0 || (a < b && step < 0.0) || (b < a && step > 0.0)) return {};
  if (!std::isfinite(a) || !std::isfinite(step) || !std::isfinite(b) ||
      std::fabs((b - a) / step) > 1e9)
    throw Error("colon: the range has too many elements");

  // n intervals; the end b counts when a + n*step misses it by less than the tolerance.
  const double tol =
      2.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
  const double sig = step > 0.0 ? 1.0 : -1.0;
  double n;
  // With a whole start and step 1 the count needs no division: 1:4.7 gives n = 4 - 1 = 3, four
  // elements.
  if (a == std::floor(a) && step == 1.0) {
    n = std::floor(b) - a;
  } else if (a == std::floor(a) && step == std::floor(step)) {
    // Splits a into q steps and a remainder r, so that the end is counted in whole multiples of
    // the step: 1:2:8 has q = 0 and r = 1, then n = floor(3.5) = 3, giving 1 3 5 7.
    const double q = std::floor(a / step);
    const double r = a - q * step;
    n = std::floor((b - r) / step) - q;
  } else {
    // Rounding may go one step too far: 0:0.6:1 gives 1.67, rounded to 2, and 1.2 passes the end,
    // so n becomes 1. 0:0.1:0.3 overshoots by about 6e-17, within the tolerance, and keeps n = 3.
    n = std::round((b - a) / step);
    if (sig * (a + n * step - b) > tol) n -= 1.0;
  }
  if (n < 0.0) return {};
  double last = a + n * step;
  if (sig * (last - b) > -tol) last = b;

  // The first half counts up from a, the second half down from the end, so both ends are exact
  // and the values are symmetric about the middle.
  const auto count = static_cast<std::size_t>(n) + 1;
  std::vector<double> v(count);
  const std::size_t half = static_cast<std::size_t>(n) / 2;
  for (std::size_t k = 0; k <= half; ++k) {
    v[k] = a + static_cast<double>(k) * step;
    v[count - 1 - k] = last - static_cast<double>(k) * step;
  }
  // With an even n both counts meet on the middle element, where the loop leaves the value counted
  // from the end; the mean of the two ends replaces it, so this must come after the loop.
  if (static_cast<std::size_t>(n) % 2 == 0) v[half] = (a + last) / 2.0;
  return v;
}

double roundHalfAway(double x) {
  return std::round(x);
}

double roundTo(double x, int decimals) {
  if (!std::isfinite(x) || x == 0.0 || decimals > 400) return x;
  if (decimals < -400) return std::copysign(0.0, x);
  // The exact decimal expansion of |x|: a double has as many fractional decimal digits as it
  // has fractional bits, so the decision at a half is made on the stored value itself.
  int exponent = 0;
  std::frexp(x, &exponent);
  const int fractionDigits = std::clamp(53 - exponent, 0, 1100);
  char buf[1500];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, fractionDigits);
  const std::string_view fixed(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t point = std::min(fixed.find('.'), fixed.size());
  std::string digits(fixed.substr(0, point));
  if (point < fixed.size()) digits += fixed.substr(point + 1);

  const long keep = static_cast<long>(point) + decimals;  // digits kept, counted from the left
  if (keep >= static_cast<long>(digits.size())) return x;
  // For 0.125 to 2 decimals the digits are 0125000..., point is 1 and keep is 3: "012" stays, the
  // 5 after it raises it to "013", and 013e-2 reads back as 0.13.
  std::string kept = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : "0";
  // As the digits are exact, the first one cut off decides alone: 5 or more means at least half a
  // unit. With keep at 0, as for 70 to hundreds, the 7 turns "0" into "1", hence 1e2.
  if (keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    // The carry ran through nines alone, as in 9.97 to one decimal: "99" became "00" and now
    // "100", read as 100e-1 = 10.
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  if (keep < 0) kept = "0";
  kept += 'e';
  kept += std::to_string(-decimals);
  double y = 0.0;
  // Reading the decimal text gives the double nearest to the rounded number, with no error from
  // scaling by a power of ten.
  std::from_chars(kept.data(), kept.data() + kept.size(), y);
  return std::copysign(y, x);
}

std::string shortestText(double x) {
  if (const char* s = specialText(x)) return s;
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double; -0
  // keeps its sign, unlike in integerText.
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

}  // namespace calvian::val
