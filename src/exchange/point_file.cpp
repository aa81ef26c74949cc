#include "exchange/point_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "exchange/text_encoding.h"
#include "platform/value/text_number.h"

namespace calvian::exchange {
namespace {

constexpr int kMaxDecimals = 10;

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The lines of a text, each without its line end (LF, CR LF or CR).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t comma = line.find(','); comma != std::string_view::npos;
       comma = line.find(',', start)) {
    fields.push_back(trimmed(line.substr(start, comma - start)));
    start = comma + 1;
  }
  fields.push_back(trimmed(line.substr(start)));
  return fields;
}

// A whole number as a spreadsheet writes either part of a number around a decimal comma.
bool isDigits(std::string_view field) {
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
  return !field.empty() &&
         std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of whole-number fields that follow the identifier.
std::size_t leadingDigitFields(const std::vector<std::string_view>& fields) {
  std::size_t n = 1;
  while (n < fields.size() && isDigits(fields[n])) ++n;
  return n - 1;
}

// UTF-16 text: a byte order mark, or ASCII text whose every other byte is zero.
bool isUtf16(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  return (bytes[0] == '\0') != (bytes[1] == '\0');
}

bool isQuoted(std::string_view field) {
  return !field.empty() && (field.front() == '"' || field.back() == '"');
}

// The start of a line for a message, cut between characters.
std::string excerpt(std::string_view line) {
  std::size_t end = 60;
  line = trimmed(line);
  if (line.size() <= end) return std::string(line);
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return std::string(line.substr(0, end)) + "...";
}

PointFileProblem decimalComma(std::size_t lineNumber, std::string_view line) {
  return PointFileProblem{PointFileProblem::Kind::DecimalComma, lineNumber, 0, 0, excerpt(line)};
}

// Lines whose field counts differ only in how many whole numbers follow the identifier (never
// fewer than the three coordinates) are numbers split at a decimal comma. Gives the first line
// where a number is split, or nothing when the file does not look so.
std::optional<PointFileProblem> splitAtDecimalCommas(const std::vector<std::string_view>& lines) {
  std::size_t fewest = SIZE_MAX, most = 0, first = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (trimmed(lines[n]).empty()) continue;
    const std::size_t digits = leadingDigitFields(fieldsOf(lines[n]));
    if (digits < 3) return std::nullopt;
    if (digits > 3 && first == 0) first = n + 1;
    fewest = std::min(fewest, digits);
    most = std::max(most, digits);
  }
  if (fewest == most) return std::nullopt;
  return decimalComma(first, lines[first - 1]);
}

}  // namespace

int decimalsWritten(std::string_view number) {
  number = trimmed(number);
  const std::size_t e = number.find_first_of("eEdD");
  const std::string_view mantissa = number.substr(0, e);
  int decimals = 0;
  if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos)
    decimals = static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string_view::npos) {
    std::string_view exponent = number.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    int value = 0;
    const auto [end, ec] =
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), value);
    if (ec == std::errc()) decimals -= value;
  }
  return std::clamp(decimals, 0, kMaxDecimals);
}

PointFileResult parsePointFile(std::string_view bytes) {
  if (isUtf16(bytes)) return PointFileProblem{PointFileProblem::Kind::Utf16, 0, 0, 0, {}};
  const std::string text = utf8OrLatin1(bytes);
  PointFileData data;
  std::size_t fieldCount = 0;
  // Whether every line so far holds nothing but whole numbers from the first coordinate to the
  // field after the tag: the picture of a file with a decimal comma in each coordinate.
  bool onlyWholeNumbers = true;
  std::size_t firstLine = 0;
  const std::vector<std::string_view> lines = linesOf(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::size_t lineNumber = n + 1;
    if (trimmed(lines[n]).empty()) continue;
    std::vector<std::string_view> fields = fieldsOf(lines[n]);
    if (fieldCount == 0) {
      // The first line fixes F; a final comma adds no field.
      if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
      if (fields.size() < 4)
        return PointFileProblem{
            PointFileProblem::Kind::TooFewFields, lineNumber, fields.size(), 4, {}};
      fieldCount = fields.size();
      firstLine = lineNumber;
    } else if (fields.size() == fieldCount + 1 && fields.back().empty()) {
      fields.pop_back();
    }
    if (fields.size() != fieldCount) {
      if (auto split = splitAtDecimalCommas(lines)) return *split;
      return PointFileProblem{
          PointFileProblem::Kind::FieldCount, lineNumber, fields.size(), fieldCount, {}};
    }
    onlyWholeNumbers = onlyWholeNumbers && fieldCount >= 6 && leadingDigitFields(fields) >= 5;

    double values[3];
    for (int k = 0; k < 3; ++k) {
      const std::string_view field = fields[k + 1];
      values[k] = val::str2double(field);
      if (!std::isfinite(values[k]))
        return PointFileProblem{
            isQuoted(field) ? PointFileProblem::Kind::Quoted : PointFileProblem::Kind::NotANumber,
            lineNumber, 0, 0, std::string(field)};
    }
    data.ids.emplace_back(fields[0]);
    data.first.push_back(values[0]);
    data.second.push_back(values[1]);
    data.height.push_back(values[2]);
    data.tags.emplace_back(fieldCount >= 5 ? fields[4] : std::string_view());
    data.firstDecimals = std::max(data.firstDecimals, decimalsWritten(fields[1]));
    data.secondDecimals = std::max(data.secondDecimals, decimalsWritten(fields[2]));
    data.heightDecimals = std::max(data.heightDecimals, decimalsWritten(fields[3]));
  }
  if (data.size() == 0) return PointFileProblem{};
  if (onlyWholeNumbers) return decimalComma(firstLine, lines[firstLine - 1]);
  return data;
}

}  // namespace calvian::exchange
