#include "calc/request_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char p = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
    if (p != b[i]) return false;
  }
  return true;
}

// A number without sign in decimal or hexadecimal C notation, the whole text consumed.
std::optional<double> unsignedReal(std::string_view s) {
  if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  if (equalsIgnoringCase(s, "nan")) return kNaN;
  if (equalsIgnoringCase(s, "inf") || equalsIgnoringCase(s, "infinity")) return kInf;
  auto format = std::chars_format::general;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    format = std::chars_format::hex;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, format);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<NumberLine> parseNumberLine(std::string_view line) {
  std::string_view s = trimmed(line);
  if (s == "[]") return NumberLine{NumberLine::Kind::Empty, kNaN};
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const std::optional<double> magnitude = unsignedReal(s);
  if (!magnitude) return std::nullopt;
  const double value = negative ? -*magnitude : *magnitude;
  if (value == kMissingValue) return NumberLine{NumberLine::Kind::NotGiven, kNaN};
  return NumberLine{NumberLine::Kind::Value, value};
}

std::string inputExcerpt(std::string_view text) {
  constexpr std::size_t kMostBytes = 32;
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMostBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  if (text.size() > kMostBytes) out += "...";
  return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

RequestReader::RequestReader(std::string text) : text_(std::move(text)) {
  lines_ = splitLines(text_);
  if (lines_.size() < 2) throw RequestError("malformed request: the credential lines are missing");
  next_ = 2;
}

void RequestReader::fail(std::string_view field, const std::string& problem) const {
  throw RequestError("malformed request: field \"" + std::string(field) + "\": " + problem);
}

std::string_view RequestReader::nextLine(std::string_view field) {
  if (next_ >= lines_.size()) fail(field, "the request ends before it");
  return lines_[next_++];
}

std::string RequestReader::text(std::string_view field) {
  return std::string(nextLine(field));
}

std::optional<double> RequestReader::optionalNumber(std::string_view field) {
  const std::size_t lineNumber = next_ + 1;
  const std::string_view line = nextLine(field);
  const std::optional<NumberLine> n = parseNumberLine(line);
  if (!n)
    fail(field,
         "line " + std::to_string(lineNumber) + " \"" + inputExcerpt(line) + "\" is not a number");
  if (n->kind != NumberLine::Kind::Value) return std::nullopt;
  return n->value;
}

double RequestReader::number(std::string_view field) {
  const std::optional<double> value = optionalNumber(field);
  if (!value) fail(field, "no value is given");
  return *value;
}

long long RequestReader::integer(std::string_view field) {
  const double value = number(field);
  if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 9.0e15)
    fail(field, "a whole number is expected");
  return static_cast<long long>(value);
}

std::size_t RequestReader::countLine(std::string_view field) {
  const std::size_t lineNumber = next_ + 1;
  const std::string_view line = nextLine(field);
  const std::optional<NumberLine> n = parseNumberLine(line);
  if (n && n->kind == NumberLine::Kind::Empty) return 0;
  if (!n || n->kind != NumberLine::Kind::Value || !(n->value >= 0) ||
      n->value != std::floor(n->value))
    fail(field, "line " + std::to_string(lineNumber) + " should hold a count of values");
  const std::size_t remaining = lines_.size() - next_;
  if (n->value > double(remaining))
    fail(field, "it announces " + inputExcerpt(trimmed(line)) +
                    " values but the request ends after " + std::to_string(remaining) + " lines");
  return static_cast<std::size_t>(n->value);
}

double RequestReader::element(std::string_view field, std::size_t index) {
  const std::size_t lineNumber = next_ + 1;
  const std::string_view line = nextLine(field);
  const std::optional<NumberLine> n = parseNumberLine(line);
  if (!n)
    fail(field, "element " + std::to_string(index + 1) + " (line " + std::to_string(lineNumber) +
                    ") \"" + inputExcerpt(line) + "\" is not a number");
  return n->value;
}

std::vector<double> RequestReader::vector(std::string_view field) {
  const std::size_t count = countLine(field);
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = element(field, i);
  return values;
}

RequestReader::TwoRows RequestReader::twoRows(std::string_view field) {
  TwoRows rows;
  rows.first = vector(field);
  rows.second = vector(field);
  if (rows.first.size() != rows.second.size())
    fail(field, "its two rows have " + std::to_string(rows.first.size()) + " and " +
                    std::to_string(rows.second.size()) + " elements");
  return rows;
}

}  // namespace calvian::calc
