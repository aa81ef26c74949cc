#include "exchange/point_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "exchange/text_encoding.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/line_runs.h"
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

// The fields of a line. A field that begins with a quote runs to its closing quote (two quotes
// inside stand for one), so commas between quotes do not split it; the field keeps its quotes
// here, and textField takes them off.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  if (line.find('"') == std::string_view::npos) {
    for (std::size_t comma = line.find(','); comma != std::string_view::npos;
         comma = line.find(',', start)) {
      fields.push_back(trimmed(line.substr(start, comma - start)));
      start = comma + 1;
    }
    fields.push_back(trimmed(line.substr(start)));
    return fields;
  }
  while (true) {
    std::size_t at = start;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at < line.size() && line[at] == '"') {
      for (++at; at < line.size(); ++at) {
        if (line[at] != '"') continue;
        if (at + 1 < line.size() && line[at + 1] == '"') {
          ++at;
          continue;
        }
        break;
      }
    }
    const std::size_t comma = line.find(',', std::min(at, line.size()));
    if (comma == std::string_view::npos) break;
    fields.push_back(trimmed(line.substr(start, comma - start)));
    start = comma + 1;
  }
  fields.push_back(trimmed(line.substr(start)));
  return fields;
}

// A text field as the user wrote it: without the quotes around it (two quotes inside are one).
std::string textField(std::string_view field) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  field = field.substr(1, field.size() - 2);
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    text += field[i];
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return text;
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

// A line as a spreadsheet of a decimal-comma country writes it when it separates the fields with
// semicolons: "P1;512096,836;6183420,127;822,81".
bool semicolonsAndDecimalCommas(std::string_view line) {
  if (line.find(';') == std::string_view::npos || line.find(',') == std::string_view::npos)
    return false;
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at = line.find(';'); at != std::string_view::npos; at = line.find(';', start)) {
    fields.push_back(trimmed(line.substr(start, at - start)));
    start = at + 1;
  }
  fields.push_back(trimmed(line.substr(start)));
  if (fields.size() < 4) return false;
  bool comma = false;
  for (std::size_t k = 1; k < 4; ++k) {
    const std::string_view f = fields[k];
    const std::size_t at = f.find(',');
    if (!isDigits(f.substr(0, at))) return false;
    if (at == std::string_view::npos) continue;
    const std::string_view decimals = f.substr(at + 1);
    if (decimals.empty() || !isDigits(decimals) || decimals.front() == '-' ||
        decimals.front() == '+')
      return false;
    comma = true;
  }
  return comma;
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

// What the lines tell of numbers split at a decimal comma when no line shows it by its field
// count: a height written as "822,810" in a file of whole-metre coordinates reads as the whole
// numbers 822 and 810, the second where a tag or a numeric code would stand. Nothing in the
// fields tells such decimals from codes ("823,8", "823,10", "823,01" are all both), so such a file
// reads two ways; only a file whose coordinates are split too reads no way.
struct WholeNumberLines {
  bool atLeastSix = true;   // six or more whole numbers after every identifier
  bool atLeastFour = true;  // the three coordinates and the field after them are whole numbers
  bool unsignedFifth = true;

  void add(const std::vector<std::string_view>& fields) {
    if (!atLeastFour) return;  // settled: the file is not split (atLeastSix implies atLeastFour)
    const std::size_t digits = leadingDigitFields(fields);
    atLeastSix = atLeastSix && digits >= 6;
    atLeastFour = atLeastFour && digits >= 4;
    if (!atLeastFour) return;
    const std::string_view fifth = fields[4];
    unsignedFifth = unsignedFifth && fifth.front() != '-' && fifth.front() != '+';
  }
  void add(const WholeNumberLines& o) {
    atLeastSix = atLeastSix && o.atLeastSix;
    atLeastFour = atLeastFour && o.atLeastFour;
    unsignedFifth = unsignedFifth && o.unsignedFifth;
  }
  // Every number of every line split: the coordinates too carry a decimal comma.
  bool allSplit() const { return atLeastSix; }
  // The fifth field of every line may be the decimals of the height.
  bool fifthMayBeDecimals() const { return atLeastFour && unsignedFifth; }
};

// A coordinate field as str2double reads it. Fields written as plain decimals ("2601374.250",
// "-12", "+.5") are converted in place, with the decimals they are written with; any other form
// goes through str2double. `decimals` is then left to the caller (-1).
double fieldNumber(std::string_view field, int& decimals) {
  decimals = -1;
  std::size_t i = 0;
  const bool negative = !field.empty() && field[0] == '-';
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) i = 1;
  const std::size_t digitsFrom = i;
  std::size_t point = std::string_view::npos, digits = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && point == std::string_view::npos) {
      point = i;
    } else {
      return val::str2double(field);
    }
  }
  if (digits == 0) return val::str2double(field);
  double x = 0.0;
  const char* begin = field.data() + digitsFrom;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(begin, end, x);
  if (r.ec != std::errc() || r.ptr != end) return val::str2double(field);
  decimals = point == std::string_view::npos
                 ? 0
                 : std::min(static_cast<int>(field.size() - point - 1), kMaxDecimals);
  return negative ? -x : x;
}

// The fields of a line into `fields` (emptied first), as fieldsOf gives them.
void fieldsInto(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.find('"') != std::string_view::npos) {
    fields = fieldsOf(line);
    return;
  }
  std::size_t start = 0;
  for (std::size_t comma = line.find(','); comma != std::string_view::npos;
       comma = line.find(',', start)) {
    fields.push_back(trimmed(line.substr(start, comma - start)));
    start = comma + 1;
  }
  fields.push_back(trimmed(line.substr(start)));
}

// The lines of a text in turn, as linesOf gives them, without gathering them.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const char* from = text_.data() + at_;
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line = std::string_view(from, end - at_);
    if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() &&
        text_[end + 1] == '\n')
      ++end;
    at_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// How many lines linesOf finds in a text: one per line end (CR LF is one), and one after the
// last when the text does not end with one.
std::size_t lineCount(std::string_view text) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    ends += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  const bool open = !text.empty() && text.back() != '\n' && text.back() != '\r';
  return ends + (open ? 1 : 0);
}

// What one run of lines gives: its points, written into the columns of the whole file from
// `at` on, and the first problem among its lines. A run is written at every line it reads, so
// each starts on a cache line of its own: neighbouring runs, read on other cores, never share one.
struct alignas(64) LineRun {
  std::size_t at = 0, points = 0;
  // The identifiers and tags of the run's points, joined to the file's once every run is read.
  TextColumn ids, tags;
  int firstDecimals = 0, secondDecimals = 0, heightDecimals = 0;
  std::optional<PointFileProblem> problem;  // line numbers counted from the run's start
  WholeNumberLines whole;
  std::size_t lineCount = 0;
};

// Reads the lines of `text` once the first line has fixed `fieldCount` fields, into `data` from
// run.at on (room for every line of the run is there).
void readRun(std::string_view text, std::size_t fieldCount, bool tagMayBeMissing, LineRun& run,
             PointFileData& data) {
  LineReader reader(text);
  std::vector<std::string_view> fields;
  std::string_view line;
  std::size_t p = run.at;
  for (std::size_t lineNumber = 1; reader.next(line); ++lineNumber) {
    run.lineCount = lineNumber;
    if (trimmed(line).empty()) continue;
    fieldsInto(line, fields);
    if (fields.size() == fieldCount + 1 && fields.back().empty()) fields.pop_back();
    if (tagMayBeMissing && fields.size() + 1 == fieldCount) fields.emplace_back();
    if (fields.size() != fieldCount) {
      run.problem = PointFileProblem{
          PointFileProblem::Kind::FieldCount, lineNumber, fields.size(), fieldCount, {}};
      break;
    }
    run.whole.add(fields);
    double values[3];
    int decimals[3];
    bool bad = false;
    for (int k = 0; k < 3; ++k) {
      const std::string_view field = fields[static_cast<std::size_t>(k) + 1];
      values[k] = fieldNumber(field, decimals[k]);
      if (!std::isfinite(values[k])) {
        run.problem = PointFileProblem{
            isQuoted(field) ? PointFileProblem::Kind::Quoted : PointFileProblem::Kind::NotANumber,
            lineNumber, 0, 0, std::string(field)};
        bad = true;
        break;
      }
      if (std::abs(values[k]) > kLargestPointCoordinate) {
        run.problem = PointFileProblem{PointFileProblem::Kind::OutOfRange, lineNumber, 0, 0,
                                       std::string(field)};
        bad = true;
        break;
      }
      if (decimals[k] < 0) decimals[k] = decimalsWritten(field);
    }
    if (bad) break;
    if (fields[0].size() >= 2 && fields[0].front() == '"')
      run.ids.push_back(textField(fields[0]));
    else
      run.ids.push_back(fields[0]);
    data.first[p] = values[0];
    data.second[p] = values[1];
    data.height[p] = values[2];
    if (fieldCount >= 5) {
      std::string tag = textField(fields[4]);
      std::erase(tag, ',');
      run.tags.push_back(tag);
    } else {
      run.tags.push_back({});
    }
    ++p;
    run.firstDecimals = std::max(run.firstDecimals, decimals[0]);
    run.secondDecimals = std::max(run.secondDecimals, decimals[1]);
    run.heightDecimals = std::max(run.heightDecimals, decimals[2]);
  }
  run.points = p - run.at;
}

std::size_t& runBytes() {
  static std::size_t bytes = std::size_t(1) << 20;
  return bytes;
}

std::size_t& passSize() {
  static std::size_t points = std::size_t(1) << 16;
  return points;
}

// A point is far from the others when it lies outside the box of the middle half of the points
// (between the quartiles of each coordinate) by more than this many times the box's longer side:
// a point written with a missing easting, hundreds of kilometres away, but not a bench mark a
// few kilometres from the site.
constexpr double kFarFactor = 100;

// The k-th smallest of the values (from 0), as std::nth_element finds it. Many values, on one
// core or several: a sample of them gives two bounds around the k-th, the values between the
// bounds are gathered and only they are ordered, without a copy of them all; when the counts show
// that the k-th is not among them, all the values are.
double kthSmallest(const std::vector<double>& values, std::size_t k) {
  const std::size_t n = values.size();
  const std::size_t blocks = (n + passSize() - 1) / passSize();
  const auto byAll = [&] {
    std::vector<double> v(values);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
  };
  if (blocks <= 1) return byAll();
  const std::size_t m = std::min<std::size_t>(n, std::size_t(1) << 15);
  std::vector<double> sample(m);
  for (std::size_t i = 0; i < m; ++i) sample[i] = values[i * n / m];
  std::sort(sample.begin(), sample.end());
  const std::size_t rank = k * m / n;
  const auto margin = static_cast<std::size_t>(4 * std::sqrt(double(m))) + 16;
  const double lo = sample[rank > margin ? rank - margin : 0];
  const double hi = sample[std::min(m - 1, rank + margin)];
  std::vector<std::size_t> below(blocks, 0);
  std::vector<std::vector<double>> between(blocks);
  // Each block counts and gathers in its own variables and hands them over once, at its end:
  // neighbouring blocks' slots share cache lines.
  num::parallelFor(blocks, [&](std::size_t b) {
    const std::size_t end = std::min(n, (b + 1) * passSize());
    std::size_t count = 0;
    std::vector<double> kept;
    for (std::size_t i = b * passSize(); i < end; ++i) {
      const double v = values[i];
      if (v < lo)
        ++count;
      else if (!(hi < v))
        kept.push_back(v);
    }
    below[b] = count;
    between[b] = std::move(kept);
  });
  std::size_t under = 0, inside = 0;
  for (std::size_t b = 0; b < blocks; ++b) under += below[b], inside += between[b].size();
  if (k < under || k >= under + inside) return byAll();
  std::vector<double> v;
  v.reserve(inside);
  for (const std::vector<double>& part : between) v.insert(v.end(), part.begin(), part.end());
  const auto at = v.begin() + static_cast<std::ptrdiff_t>(k - under);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// Where a run of lines stands in the whole file.
struct RunPlace {
  std::string_view text;
  std::size_t firstPoint = 0, linesBefore = 0;
};

void findFarPoints(const std::vector<RunPlace>& runs, PointFileData& data) {
  const std::size_t n = data.size();
  if (n < 4) return;
  const double x1 = kthSmallest(data.first, n / 4), x2 = kthSmallest(data.first, 3 * n / 4);
  const double y1 = kthSmallest(data.second, n / 4), y2 = kthSmallest(data.second, 3 * n / 4);
  const double limit = kFarFactor * std::max(x2 - x1, y2 - y1);
  if (!(limit > 0)) return;
  const auto outside = [](double v, double lo, double hi) {
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
  };
  const auto far = [&](std::size_t i) {
    const double dx = outside(data.first[i], x1, x2), dy = outside(data.second[i], y1, y2);
    // hypot(d, 0) is d: only a point outside the box on both axes may need the root.
    if (dx == 0 || dy == 0) return std::max(dx, dy) > limit;
    // Below, the root is at most 1.42 times the larger part, whatever its rounding.
    if (1.5 * std::max(dx, dy) < limit) return false;
    return std::hypot(dx, dy) > limit;
  };
  // Each block of points counts its far points and keeps the first few.
  const std::size_t size = passSize();
  const std::size_t blocks = (n + size - 1) / size;
  struct Found {
    std::size_t count = 0;
    std::vector<std::size_t> first;
  };
  std::vector<Found> found(blocks);
  num::parallelFor(blocks, [&](std::size_t b) {
    const std::size_t end = std::min(n, (b + 1) * size);
    for (std::size_t i = b * size; i < end; ++i) {
      if (!far(i)) continue;
      ++found[b].count;
      if (found[b].first.size() < kFarPointsNamed) found[b].first.push_back(i);
    }
  });
  std::vector<std::size_t> named;
  for (const Found& f : found) {
    data.farPointCount += f.count;
    for (std::size_t i : f.first)
      if (named.size() < kFarPointsNamed) named.push_back(i);
  }
  for (const std::size_t i : named) {
    // The line of the point: points are the non-blank lines of their run in order.
    std::size_t r = runs.size() - 1;
    while (runs[r].firstPoint > i) --r;
    LineReader reader(runs[r].text);
    std::string_view line;
    std::size_t lineNumber = 0;
    for (std::size_t point = runs[r].firstPoint; reader.next(line);) {
      ++lineNumber;
      if (trimmed(line).empty()) continue;
      if (point++ == i) break;
    }
    FarPoint p{runs[r].linesBefore + lineNumber, std::string(data.ids[i]),
               std::numeric_limits<double>::infinity()};
    // The nearest of the points that are not far, block by block: each block keeps its own in a
    // variable and writes it once, at its end, as neighbouring blocks' slots share cache lines.
    std::vector<double> nearest(blocks, std::numeric_limits<double>::infinity());
    num::parallelFor(blocks, [&](std::size_t b) {
      const std::size_t end = std::min(n, (b + 1) * size);
      double d = std::numeric_limits<double>::infinity();
      for (std::size_t j = b * size; j < end; ++j)
        if (!far(j))
          d = std::min(d,
                       std::hypot(data.first[j] - data.first[i], data.second[j] - data.second[i]));
      nearest[b] = d;
    });
    for (const double d : nearest) p.distance = std::min(p.distance, d);
    data.farPoints.push_back(std::move(p));
  }
}

// Digits alone: the decimals after a decimal comma.
bool isUnsignedDigits(std::string_view field) {
  return isDigits(field) && field.front() != '-' && field.front() != '+';
}

// The other reading of a file of whole-metre coordinates: heights written with a decimal comma,
// which splits a height into its whole part and its decimals ("822,8" or "822,05"). A line with
// one field more than the fewest holds its height's decimals in the fifth field; a line with the
// fewest fields a whole height ("823", as a spreadsheet writes 823,0). When every line has the
// same number of fields, every height carries decimals. The fields after the height are the tag
// and what is ignored, as in the other reading. Nothing when a line does not read so.
std::optional<PointFileData> decimalCommaReading(std::string_view text) {
  std::vector<std::string_view> lines = linesOf(text);
  std::vector<std::vector<std::string_view>> split(lines.size());
  std::size_t fewest = SIZE_MAX, most = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (trimmed(lines[n]).empty()) continue;
    if (lines[n].find('"') != std::string_view::npos) return std::nullopt;
    split[n] = fieldsOf(lines[n]);
    if (split[n].size() > 1 && split[n].back().empty()) split[n].pop_back();
    fewest = std::min(fewest, split[n].size());
    most = std::max(most, split[n].size());
  }
  if (most == 0 || most - fewest > 1) return std::nullopt;
  const std::size_t fields = most == fewest ? most - 1 : fewest;
  if (fields < 4) return std::nullopt;
  PointFileData data;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string_view>& f = split[n];
    if (f.empty()) continue;
    const bool decimals = f.size() == fields + 1;
    if (!isDigits(f[1]) || !isDigits(f[2]) || !isDigits(f[3]) ||
        (decimals && !isUnsignedDigits(f[4])))
      return std::nullopt;
    double values[3];
    for (int k = 0; k < 3; ++k) {
      std::string number(f[static_cast<std::size_t>(k) + 1]);
      if (k == 2 && decimals) number += "." + std::string(f[4]);
      int ignored = 0;
      values[k] = fieldNumber(number, ignored);
      if (!std::isfinite(values[k]) || std::abs(values[k]) > kLargestPointCoordinate)
        return std::nullopt;
    }
    if (decimals)
      data.heightDecimals =
          std::max(data.heightDecimals, std::min(static_cast<int>(f[4].size()), kMaxDecimals));
    data.ids.push_back(textField(f[0]));
    data.first.push_back(values[0]);
    data.second.push_back(values[1]);
    data.height.push_back(values[2]);
    const std::size_t tag = decimals ? 5 : 4;
    if (fields >= 5) {
      std::string t = textField(f[tag]);
      std::erase(t, ',');
      data.tags.push_back(t);
    } else {
      data.tags.push_back({});
    }
  }
  if (data.size() == 0) return std::nullopt;
  return data;
}

}  // namespace

void setPointFileRunBytes(std::size_t bytes) {
  runBytes() = std::max<std::size_t>(bytes, 1);
}

void setPointPassSize(std::size_t points) {
  passSize() = std::max<std::size_t>(points, 1);
}

std::size_t pointPassSize() {
  return passSize();
}

PointFileResult parsePointFile(std::string_view bytes, PointReading reading) {
  if (isUtf16(bytes)) return PointFileProblem{PointFileProblem::Kind::Utf16, 0, 0, 0, {}};
  // Valid UTF-8 is read where it lies; only Latin-1 needs a converted copy.
  std::string converted;
  std::string_view text = bytes;
  if (isValidUtf8(bytes, runBytes())) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  } else {
    converted = latin1ToUtf8(bytes);
    text = converted;
  }
  // The first line with fields fixes F; a final comma adds no field.
  std::size_t firstLine = 0, fieldCount = 0;
  bool tagMayBeMissing = false;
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
      if (semicolonsAndDecimalCommas(line))
        return PointFileProblem{PointFileProblem::Kind::SemicolonDecimalComma, lineNumber, 0, 0,
                                excerpt(line)};
      std::vector<std::string_view> fields = fieldsOf(line);
      // A comma at the end of the first line adds no field, but a fifth field left empty is the
      // first point's tag, left out: the later points may carry theirs.
      tagMayBeMissing = fields.size() == 5 && fields.back().empty();
      if (fields.size() > 1 && fields.back().empty() && !tagMayBeMissing) fields.pop_back();
      if (fields.size() < 4)
        return PointFileProblem{
            PointFileProblem::Kind::TooFewFields, lineNumber, fields.size(), 4, {}};
      fieldCount = fields.size();
      firstLine = lineNumber;
    }
  }
  if (fieldCount == 0) return PointFileProblem{};
  if (reading == PointReading::DecimalComma) {
    std::optional<PointFileData> comma = decimalCommaReading(text);
    if (!comma) return decimalComma(firstLine, linesOf(text)[firstLine - 1]);
    findFarPoints({RunPlace{text, 0, 0}}, *comma);
    return std::move(*comma);
  }

  // Runs of whole lines, so that every run reads its lines as the whole text would.
  const std::vector<std::string_view> runs = val::lineRuns(
      text, std::min(text.size() / runBytes() + 1, std::size_t(num::threadCount()) * 16));
  std::vector<LineRun> read(runs.size());
  std::vector<std::size_t> room(runs.size());
  num::parallelFor(runs.size(), [&](std::size_t r) { room[r] = lineCount(runs[r]); });
  std::size_t total = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) read[r].at = total, total += room[r];
  // Every run writes its points straight into the columns of the whole file, from its start on.
  // Their pages are made ready on every core first: the system clears them in parallel.
  PointFileData data;
  for (std::vector<double>* column : {&data.first, &data.second, &data.height}) {
    num::resizeReady(*column, total);
  }
  num::parallelFor(runs.size(), [&](std::size_t r) {
    read[r].ids.reserve(room[r], 8 * room[r]);
    read[r].tags.reserve(room[r], fieldCount >= 5 ? 8 * room[r] : 0);
    readRun(runs[r], fieldCount, tagMayBeMissing, read[r], data);
  });

  WholeNumberLines whole;
  std::size_t linesBefore = 0, points = 0;
  std::vector<RunPlace> places(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    LineRun& run = read[r];
    places[r] = {runs[r], points, linesBefore};
    if (run.problem) {
      PointFileProblem problem = std::move(*run.problem);
      if (problem.kind == PointFileProblem::Kind::FieldCount) {
        // Lines that differ by the decimals of a height read the other way: the only reading.
        if (std::optional<PointFileData> comma = decimalCommaReading(text)) {
          findFarPoints({RunPlace{text, 0, 0}}, *comma);
          return std::move(*comma);
        }
        if (auto split = splitAtDecimalCommas(linesOf(text))) return *split;
      }
      problem.line += linesBefore;
      return problem;
    }
    whole.add(run.whole);
    linesBefore += run.lineCount;
    // Blank lines left room behind the points of the runs before: closed up.
    if (run.at != points) {
      for (std::size_t k = 0; k < run.points; ++k) {
        data.first[points + k] = data.first[run.at + k];
        data.second[points + k] = data.second[run.at + k];
        data.height[points + k] = data.height[run.at + k];
      }
    }
    points += run.points;
    data.firstDecimals = std::max(data.firstDecimals, run.firstDecimals);
    data.secondDecimals = std::max(data.secondDecimals, run.secondDecimals);
    data.heightDecimals = std::max(data.heightDecimals, run.heightDecimals);
  }
  data.first.resize(points);
  data.second.resize(points);
  data.height.resize(points);
  // The runs' identifiers and tags joined on several cores.
  for (auto [column, of] :
       {std::pair{&data.ids, &LineRun::ids}, std::pair{&data.tags, &LineRun::tags}}) {
    std::vector<const TextColumn*> parts;
    for (const LineRun& run : read) parts.push_back(&(run.*of));
    *column = TextColumn::joined(parts);
    for (LineRun& run : read) run.*of = TextColumn();
  }
  if (data.size() == 0) return PointFileProblem{};
  if (whole.allSplit()) return decimalComma(firstLine, linesOf(text)[firstLine - 1]);
  // Whole heights followed by whole numbers on every line: codes, or the decimals of heights
  // written with a decimal comma. The reader does not guess; the caller asks.
  data.readsBothWays = whole.fifthMayBeDecimals() && decimalCommaReading(text).has_value();
  findFarPoints(places, data);
  return data;
}

}  // namespace calvian::exchange
