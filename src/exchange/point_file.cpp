#include "exchange/point_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

#include "exchange/text_encoding.h"
#include "platform/numeric/parallel_for.h"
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

namespace {

// What one run of lines gives: its points, and the first problem among its lines.
struct LineRun {
  PointFileData data;
  std::optional<PointFileProblem> problem;  // line numbers counted from the run's start
  bool onlyWholeNumbers = true;
  std::size_t lineCount = 0;
};

// Reads the lines of `text` once the first line has fixed `fieldCount` fields.
void readRun(std::string_view text, std::size_t fieldCount, LineRun& run) {
  const std::vector<std::string_view> lines = linesOf(text);
  run.lineCount = lines.size();
  PointFileData& data = run.data;
  data.ids.reserve(lines.size());
  data.first.reserve(lines.size());
  data.second.reserve(lines.size());
  data.height.reserve(lines.size());
  data.tags.reserve(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::size_t lineNumber = n + 1;
    if (trimmed(lines[n]).empty()) continue;
    std::vector<std::string_view> fields = fieldsOf(lines[n]);
    if (fields.size() == fieldCount + 1 && fields.back().empty()) fields.pop_back();
    if (fields.size() != fieldCount) {
      run.problem = PointFileProblem{
          PointFileProblem::Kind::FieldCount, lineNumber, fields.size(), fieldCount, {}};
      return;
    }
    run.onlyWholeNumbers =
        run.onlyWholeNumbers && fieldCount >= 6 && leadingDigitFields(fields) >= 5;
    double values[3];
    for (int k = 0; k < 3; ++k) {
      const std::string_view field = fields[k + 1];
      values[k] = val::str2double(field);
      if (!std::isfinite(values[k])) {
        run.problem = PointFileProblem{
            isQuoted(field) ? PointFileProblem::Kind::Quoted : PointFileProblem::Kind::NotANumber,
            lineNumber, 0, 0, std::string(field)};
        return;
      }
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
}

// The text cut into runs of whole lines, each ending just after a line feed (or at the end), so
// that every run reads its lines exactly as the whole text would. Large files only.
std::vector<std::string_view> runsOf(std::string_view text) {
  constexpr std::size_t kRunBytes = 1 << 20;
  const std::size_t wanted =
      std::min(text.size() / kRunBytes + 1, std::size_t(num::threadCount()) * 4);
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t r = 1; r < wanted && start < text.size(); ++r) {
    std::size_t cut = std::max(start, text.size() * r / wanted);
    cut = text.find('\n', cut);
    if (cut == std::string_view::npos) break;
    runs.push_back(text.substr(start, cut + 1 - start));
    start = cut + 1;
  }
  if (start < text.size()) runs.push_back(text.substr(start));
  return runs;
}

void append(PointFileData& all, PointFileData&& part) {
  std::move(part.ids.begin(), part.ids.end(), std::back_inserter(all.ids));
  all.first.insert(all.first.end(), part.first.begin(), part.first.end());
  all.second.insert(all.second.end(), part.second.begin(), part.second.end());
  all.height.insert(all.height.end(), part.height.begin(), part.height.end());
  std::move(part.tags.begin(), part.tags.end(), std::back_inserter(all.tags));
  all.firstDecimals = std::max(all.firstDecimals, part.firstDecimals);
  all.secondDecimals = std::max(all.secondDecimals, part.secondDecimals);
  all.heightDecimals = std::max(all.heightDecimals, part.heightDecimals);
  part = PointFileData{};
}

}  // namespace

PointFileResult parsePointFile(std::string_view bytes) {
  if (isUtf16(bytes)) return PointFileProblem{PointFileProblem::Kind::Utf16, 0, 0, 0, {}};
  // Valid UTF-8 is read where it lies; only Latin-1 needs a converted copy.
  std::string converted;
  std::string_view text = bytes;
  if (isValidUtf8(bytes)) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  } else {
    converted = utf8OrLatin1(bytes);
    text = converted;
  }
  // The first line with fields fixes F; a final comma adds no field.
  std::size_t firstLine = 0, fieldCount = 0;
  {
    std::size_t start = 0, lineNumber = 0;
    while (start < text.size() && fieldCount == 0) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      ++lineNumber;
      start = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
                             text[end + 1] == '\n'
                         ? 2
                         : 1);
      if (trimmed(line).empty()) continue;
      std::vector<std::string_view> fields = fieldsOf(line);
      if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
      if (fields.size() < 4)
        return PointFileProblem{
            PointFileProblem::Kind::TooFewFields, lineNumber, fields.size(), 4, {}};
      fieldCount = fields.size();
      firstLine = lineNumber;
    }
  }
  if (fieldCount == 0) return PointFileProblem{};

  const std::vector<std::string_view> runs = runsOf(text);
  std::vector<LineRun> read(runs.size());
  num::parallelFor(runs.size(), [&](std::size_t r) { readRun(runs[r], fieldCount, read[r]); });

  PointFileData data;
  std::size_t total = 0;
  for (const LineRun& run : read) total += run.data.size();
  data.ids.reserve(total);
  data.first.reserve(total);
  data.second.reserve(total);
  data.height.reserve(total);
  data.tags.reserve(total);
  bool onlyWholeNumbers = true;
  std::size_t linesBefore = 0;
  for (LineRun& run : read) {
    if (run.problem) {
      PointFileProblem problem = std::move(*run.problem);
      if (problem.kind == PointFileProblem::Kind::FieldCount)
        if (auto split = splitAtDecimalCommas(linesOf(text))) return *split;
      problem.line += linesBefore;
      return problem;
    }
    onlyWholeNumbers = onlyWholeNumbers && run.onlyWholeNumbers;
    linesBefore += run.lineCount;
    append(data, std::move(run.data));
  }
  if (data.size() == 0) return PointFileProblem{};
  if (onlyWholeNumbers) return decimalComma(firstLine, linesOf(text)[firstLine - 1]);
  return data;
}

}  // namespace calvian::exchange
