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

// The number of whole-number fields from field `from` on (from 1: those that follow an
// identifier written first).
std::size_t leadingDigitFields(const std::vector<std::string_view>& fields, std::size_t from = 1) {
  std::size_t n = from;
  while (n < fields.size() && isDigits(fields[n])) ++n;
  return n - from;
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

// What the lines of a run tell of a decimal comma, which splits a number into two whole numbers
// ("822,81" reads as 822 and 81). Only a file whose every line starts with three whole numbers can
// be read with a decimal comma; in a file that writes decimal points elsewhere, a line of whole
// numbers followed by one more whole number may be a line written with a decimal comma.
struct WholeNumberLines {
  bool allWhole = true;        // every line starts with three whole numbers
  std::size_t moreDigits = 0;  // the first line (from 1) with four or more whole numbers
  bool someNotWhole = false;   // a line whose coordinates are not all whole numbers
  // The same counted from the first field, as when the identifier follows the height: every line
  // starts with three whole numbers; lines with four and a field after them.
  bool allWholeFromStart = true;
  std::size_t moreFromStart = 0;

  void add(const std::vector<std::string_view>& fields, std::size_t line) {
    const std::size_t digits = leadingDigitFields(fields);
    if (digits < 3) allWhole = false, someNotWhole = true;
    if (digits >= 4 && moreDigits == 0) moreDigits = line;
    const std::size_t fromStart = isDigits(fields[0]) ? digits + 1 : 0;
    if (fromStart < 3) allWholeFromStart = false;
    if (fromStart >= 4 && fields.size() > 4 && !fields[4].empty()) ++moreFromStart;
  }
};

// The likelihood of a reading rests on these, in the quick reading as in the plain one.
bool groundHeight(double z) {
  return z > -500 && z < 9000;
}

// Whether identifiers are whole numbers counting up, or down (a file whose lines come in the
// other order weighs alike), told line by line and run by run.
struct CountingIds {
  bool counting = true;
  bool any = false;
  int direction = 0;  // 1 up, -1 down, 0 not known yet
  long long first = 0, last = 0;

  // Whether a step from one identifier to the next keeps the direction.
  bool step(long long from, long long to) {
    if (to == from) return false;
    const int d = to > from ? 1 : -1;
    if (direction != 0 && d != direction) return false;
    direction = d;
    return true;
  }
  void add(std::string_view id) {
    if (!counting) return;
    long long v = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
    if (ec != std::errc() || end != id.data() + id.size() ||
        v == std::numeric_limits<long long>::min() || (any && !step(last, v))) {
      counting = false;
      return;
    }
    if (!any) first = v, any = true;
    last = v;
  }
  // These identifiers followed by those of `later`.
  void then(const CountingIds& later) {
    if (!later.counting) counting = false;
    if (!counting || !later.any) return;
    if (!any) {
      *this = later;
      return;
    }
    if (!step(last, later.first) || (later.direction != 0 && later.direction != direction)) {
      counting = false;
      return;
    }
    last = later.last;
  }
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
  // An identifier written as a number with decimals, or a height that is no number, rules out the
  // identifier first; a first field that is no number, or a fourth field written with a decimal
  // point or empty, rules out the identifier after the height on its line: those lines are
  // counted.
  std::size_t idFirstRuledOut = 0, idLastRuledOut = 0;
  // Where both places read a line: the identifiers and heights each place gives, and the first
  // point (from the run's first) that the two read apart.
  CountingIds idsFirst, idsLast;
  bool groundFirst = true, groundLast = true;
  std::size_t firstApart = SIZE_MAX;
};

// Reads the lines of `text` once the first line has fixed `fieldCount` fields, into `data` from
// run.at on (room for every line of the run is there): with the identifier first, or with
// `idLast` after the height (coordinates and height from the first field on).
void readRun(std::string_view text, std::size_t fieldCount, bool tagMayBeMissing, bool idLast,
             LineRun& run, PointFileData& data) {
  LineReader reader(text);
  std::vector<std::string_view> fields;
  std::string_view line;
  std::size_t p = run.at;
  const std::size_t c0 = idLast ? 0 : 1, idAt = idLast ? 3 : 0;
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
    run.whole.add(fields, lineNumber);
    // The first four fields as numbers; the three the reading takes must be.
    double values[4];
    int decimals[4];
    bool inRange[4];
    for (std::size_t k = 0; k < 4; ++k) {
      values[k] = fieldNumber(fields[k], decimals[k]);
      inRange[k] = std::isfinite(values[k]) && std::abs(values[k]) <= kLargestPointCoordinate;
    }
    bool bad = false;
    for (std::size_t k = c0; k < c0 + 3; ++k) {
      const std::string_view field = fields[k];
      if (!inRange[k]) {
        const PointFileProblem::Kind kind = std::isfinite(values[k])
                                                ? PointFileProblem::Kind::OutOfRange
                                            : isQuoted(field) ? PointFileProblem::Kind::Quoted
                                                              : PointFileProblem::Kind::NotANumber;
        run.problem = PointFileProblem{kind, lineNumber, 0, 0, std::string(field)};
        bad = true;
        break;
      }
      if (decimals[k] < 0) decimals[k] = decimalsWritten(field);
    }
    if (bad) break;
    const auto withDecimals = [&](std::size_t k) {
      return std::isfinite(values[k]) && fields[k].find('.') != std::string_view::npos;
    };
    if (withDecimals(0) || !inRange[3]) ++run.idFirstRuledOut;
    if (!inRange[0] || withDecimals(3) || fields[3].empty()) ++run.idLastRuledOut;
    // Each place's identifier and height, and whether the two places read the line alike.
    run.idsFirst.add(fields[0]);
    run.idsLast.add(fields[3]);
    run.groundFirst = run.groundFirst && groundHeight(values[3]);
    run.groundLast = run.groundLast && groundHeight(values[2]);
    const bool alike = fields[0] == fields[3] && values[0] == values[1] && values[1] == values[2] &&
                       values[2] == values[3];
    if (!alike && run.firstApart == SIZE_MAX) run.firstApart = p - run.at;
    const std::string_view id = fields[idAt];
    if (id.size() >= 2 && id.front() == '"')
      run.ids.push_back(textField(id));
    else
      run.ids.push_back(id);
    data.first[p] = values[c0];
    data.second[p] = values[c0 + 1];
    data.height[p] = values[c0 + 2];
    if (fieldCount >= 5) {
      std::string tag = textField(fields[4]);
      std::erase(tag, ',');
      run.tags.push_back(tag);
    } else {
      run.tags.push_back({});
    }
    ++p;
    run.firstDecimals = std::max(run.firstDecimals, decimals[c0]);
    run.secondDecimals = std::max(run.secondDecimals, decimals[c0 + 1]);
    run.heightDecimals = std::max(run.heightDecimals, decimals[c0 + 2]);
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

// The ways a point file can be read. A reading gives every line one meaning, whatever line comes
// first. The identifier stands first (identifier, coordinates, height) or right after the height
// (coordinates, height, identifier), and a code follows the height or the identifier after it;
// in both places:
// - decimal points, four or five fields: the fifth field, where a line has one, is its code; a
//   line that ends at its identifier or height has no code;
// - decimal points, F fields (F at least 6) on every line: the fifth is the code, the later ones
//   are not read;
// - whole coordinates and heights written with a decimal comma, no code: a height with decimals
//   takes two fields;
// - the same with a code after the height (or after the identifier that follows it): six
//   fields are height decimals and a code, five a whole height and a code, four a whole height
//   without code;
// - every number written with a decimal comma (some perhaps whole, as a spreadsheet drops ",0"),
//   with or without a code after them. The import never takes this reading: which number of a
//   short line is whole cannot be told, so such a file is refused.
// An identifier is a text that is not a number written with a decimal point: "1001", "P7" and
// "12A" are identifiers, "431234.567" is a coordinate. An identifier after the height is never
// empty. A final comma may or may not stand for an empty last field: a line reads either way,
// and when the two ways give different points the line reads several ways.
enum class ReadingKind { PointFourOrFive, PointFixed, CommaHeights, CommaHeightsAndCode };

struct Reading {
  ReadingKind kind = ReadingKind::PointFourOrFive;
  std::size_t fields = 5;  // PointFixed: the number of fields of every line
  bool idLast = false;     // the identifier after the height
};

// What a reading is called to the caller.
PointReading nameOf(const Reading& r) {
  const bool point = r.kind == ReadingKind::PointFourOrFive || r.kind == ReadingKind::PointFixed;
  if (r.idLast) return point ? PointReading::IdLast : PointReading::IdLastDecimalComma;
  return point ? PointReading::DecimalPoint : PointReading::DecimalComma;
}

// One line read one way.
struct LineReading {
  std::string_view id;
  double value[3] = {0, 0, 0};
  int decimals[3] = {0, 0, 0};
  std::string code;
  bool wholeHeight = false;  // a reading of decimal-comma heights read no decimals here
  bool fieldsLeft = false;   // and fields after the code, which no other line of it has
  bool operator==(const LineReading& o) const {
    return id == o.id && value[0] == o.value[0] && value[1] == o.value[1] &&
           value[2] == o.value[2] && code == o.code;
  }
};

// A non-blank line of the file: its number (from 1), the text and its fields.
struct FileLine {
  std::size_t number = 0;
  std::string_view text;
  std::vector<std::string_view> fields;  // a final comma counts as an empty last field here
  std::size_t wholeNumbers = 0;          // whole-number fields after the first field
  std::size_t wholeFromStart = 0;        // whole-number fields from the first field on
};

std::string codeOf(std::string_view field) {
  std::string code = textField(field);
  std::erase(code, ',');
  return code;
}

// A number written with a decimal point ("431234.567", "-0.5", "8.2e2"): a coordinate, never an
// identifier.
bool decimalNumber(std::string_view field) {
  if (field.find('.') == std::string_view::npos) return false;
  int ignored = 0;
  return std::isfinite(fieldNumber(field, ignored));
}

// The coordinate or height in `field` under a decimal-point reading; a problem names the field.
std::optional<PointFileProblem> pointNumber(std::string_view field, double& value, int& decimals) {
  value = fieldNumber(field, decimals);
  if (!std::isfinite(value))
    return PointFileProblem{
        isQuoted(field) ? PointFileProblem::Kind::Quoted : PointFileProblem::Kind::NotANumber, 0, 0,
        0, std::string(field)};
  if (std::abs(value) > kLargestPointCoordinate)
    return PointFileProblem{PointFileProblem::Kind::OutOfRange, 0, 0, 0, std::string(field)};
  if (decimals < 0) decimals = decimalsWritten(field);
  return std::nullopt;
}

// A whole part and its decimals, written apart by a decimal comma, as one number.
bool commaNumber(std::string_view whole, std::string_view decimals, double& value, int& count) {
  if (!isDigits(whole) || (!decimals.empty() && !isUnsignedDigits(decimals))) return false;
  std::string number(whole);
  if (!decimals.empty()) number += "." + std::string(decimals);
  int ignored = 0;
  value = fieldNumber(number, ignored);
  count = std::min(static_cast<int>(decimals.size()), kMaxDecimals);
  return std::isfinite(value) && std::abs(value) <= kLargestPointCoordinate;
}

// The field holds an identifier where the reading puts one.
bool identifierAt(const Reading& r, std::string_view field) {
  return !decimalNumber(field) && !(r.idLast && field.empty());
}

// The ways one shape of a line's fields reads under a reading, added to `ways`; the problem of a
// decimal-point reading when there is none. With `fieldsAfterCode`, a reading of decimal-comma
// heights and codes reads the line as one with fields after its code, which are not read.
void readShape(const Reading& r, const std::vector<std::string_view>& f,
               std::vector<LineReading>& ways, std::optional<PointFileProblem>& why,
               bool fieldsAfterCode = false) {
  const std::size_t n = f.size();
  const auto add = [&](const LineReading& w) {
    if (std::find(ways.begin(), ways.end(), w) == ways.end()) ways.push_back(w);
  };
  // The first coordinate's field.
  const std::size_t c0 = r.idLast ? 0 : 1;
  if (r.kind == ReadingKind::PointFourOrFive || r.kind == ReadingKind::PointFixed) {
    const bool fits = r.kind == ReadingKind::PointFourOrFive ? n == 4 || n == 5 : n == r.fields;
    if (!fits) {
      const std::size_t expected = r.kind == ReadingKind::PointFixed ? r.fields : n < 4 ? 4 : 5;
      why = PointFileProblem{PointFileProblem::Kind::FieldCount, 0, n, expected, {}};
      return;
    }
    LineReading w;
    for (std::size_t k = 0; k < 3; ++k)
      if (auto problem = pointNumber(f[c0 + k], w.value[k], w.decimals[k])) {
        why = std::move(problem);
        return;
      }
    w.id = f[r.idLast ? 3 : 0];
    if (!identifierAt(r, w.id)) {
      why =
          PointFileProblem{PointFileProblem::Kind::NumberAsIdentifier, 0, 0, 0, std::string(w.id)};
      return;
    }
    if (n >= 5) w.code = codeOf(f[4]);
    add(w);
    return;
  }
  const bool withCode = r.kind == ReadingKind::CommaHeightsAndCode;
  if (n < 4 || (!fieldsAfterCode && n > (withCode ? 6u : 5u))) return;
  if (!isDigits(f[c0]) || !isDigits(f[c0 + 1])) return;
  LineReading w;
  int ignored = 0;
  w.value[0] = fieldNumber(f[c0], ignored);
  w.value[1] = fieldNumber(f[c0 + 1], ignored);
  if (std::abs(w.value[0]) > kLargestPointCoordinate ||
      std::abs(w.value[1]) > kLargestPointCoordinate)
    return;
  // The height whole or with decimals, then the identifier when it follows the height, then the
  // code: each split of the fields that fits.
  for (std::size_t decimalsField : {0, 1}) {
    const std::size_t codeAt = 4 + decimalsField;
    if (codeAt > n) continue;
    const std::size_t codes = n - codeAt;  // 0: no code; 1: a code; more: fields after it
    if (fieldsAfterCode ? codes < 2 : codes > (withCode ? 1u : 0u)) continue;
    // A final comma is read by the shorter shape.
    if (decimalsField && f[c0 + 3].empty()) continue;
    LineReading way = w;
    way.id = f[r.idLast ? 3 + decimalsField : 0];
    if (!identifierAt(r, way.id)) continue;
    if (!commaNumber(f[c0 + 2], decimalsField ? f[c0 + 3] : std::string_view(), way.value[2],
                     way.decimals[2]))
      continue;
    if (codes >= 1) way.code = codeOf(f[codeAt]);
    way.wholeHeight = decimalsField == 0;
    way.fieldsLeft = fieldsAfterCode;
    add(way);
  }
}

// A line under a reading: its ways (none, one or several) and, when it has none under a
// decimal-point reading, why.
void readLine(const Reading& r, const FileLine& line, std::vector<LineReading>& ways,
              std::optional<PointFileProblem>& why) {
  ways.clear();
  why.reset();
  readShape(r, line.fields, ways, why);
  if (line.fields.size() > 1 && line.fields.back().empty()) {
    // The same line with its final comma taken as no field.
    std::vector<std::string_view> shorter(line.fields.begin(), line.fields.end() - 1);
    std::optional<PointFileProblem> shorterWhy;
    readShape(r, shorter, ways, shorterWhy);
    if (shorterWhy) why = std::move(shorterWhy);
  }
  // Decimal-comma heights and codes: a line that reads no other way may carry fields after its
  // code, as a decimal-point reading of six fields or more leaves them unread.
  if (ways.empty() && r.kind == ReadingKind::CommaHeightsAndCode)
    readShape(r, line.fields, ways, why, true);
  if (!ways.empty()) why.reset();
}

// The whole file under a reading.
struct FileReading {
  Reading reading;
  std::vector<LineReading> lines;  // one per point, when every line reads one way
  std::size_t taken = 0;           // lines that read at least one way
  std::size_t firstFailing = SIZE_MAX, firstSeveral = SIZE_MAX;  // indexes into the lines
  std::optional<PointFileProblem> why;                           // of the first failing line
  bool all() const { return firstFailing == SIZE_MAX; }
  bool one() const { return all() && firstSeveral == SIZE_MAX; }
};

FileReading readFile(const Reading& r, const std::vector<FileLine>& lines) {
  FileReading file;
  file.reading = r;
  file.lines.reserve(lines.size());
  std::vector<LineReading> ways;
  std::optional<PointFileProblem> why;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    readLine(r, lines[i], ways, why);
    if (ways.empty()) {
      if (file.firstFailing == SIZE_MAX) file.firstFailing = i, file.why = std::move(why);
      continue;
    }
    ++file.taken;
    if (ways.size() > 1 && file.firstSeveral == SIZE_MAX) file.firstSeveral = i;
    file.lines.push_back(std::move(ways.front()));
  }
  return file;
}

PointFileData dataOf(const FileReading& file) {
  PointFileData data;
  data.first.reserve(file.lines.size());
  data.second.reserve(file.lines.size());
  data.height.reserve(file.lines.size());
  for (const LineReading& w : file.lines) {
    if (w.id.size() >= 2 && w.id.front() == '"')
      data.ids.push_back(textField(w.id));
    else
      data.ids.push_back(w.id);
    data.first.push_back(w.value[0]);
    data.second.push_back(w.value[1]);
    data.height.push_back(w.value[2]);
    data.tags.push_back(w.code);
    data.firstDecimals = std::max(data.firstDecimals, w.decimals[0]);
    data.secondDecimals = std::max(data.secondDecimals, w.decimals[1]);
    data.heightDecimals = std::max(data.heightDecimals, w.decimals[2]);
  }
  data.reading = nameOf(file.reading);
  return data;
}

// The separator a line that is not comma-separated uses, when another one splits it into the
// fields of a point: "tab", "semicolon" or "space"; empty otherwise.
std::string otherSeparator(std::string_view line) {
  const auto fieldsBy = [&](char sep) {
    std::size_t count = 0;
    bool inField = false;
    for (char c : trimmed(line)) {
      const bool split = sep == ' ' ? (c == ' ' || c == '\t') : c == sep;
      if (split) {
        if (sep != ' ' || inField) ++count;
        inField = false;
      } else {
        inField = true;
      }
    }
    return count + 1;
  };
  if (fieldsOf(line).size() >= 4) return {};
  if (fieldsBy('\t') >= 4) return "tab";
  if (fieldsBy(';') >= 4) return "semicolon";
  if (fieldsBy(' ') >= 4) return "space";
  return {};
}

// How likely a reading is the one meant, to offer it first: identifiers that are whole numbers
// counting up, and heights the size of heights on the ground. The user chooses all the same.
// Heights all the size of heights on the ground.
bool groundHeights(const FileReading& f) {
  return std::all_of(f.lines.begin(), f.lines.end(),
                     [](const LineReading& w) { return groundHeight(w.value[2]); });
}

int likelihood(const FileReading& f) {
  CountingIds ids;
  for (const LineReading& w : f.lines) ids.add(w.id);
  return (ids.counting ? 1 : 0) + (groundHeights(f) ? 1 : 0);
}

// The points whose whole-number identifiers break a count up or down that the others keep (a
// quarter of the points at most; none where the identifiers do not count).
std::vector<std::size_t> countBreaks(const std::vector<LineReading>& w) {
  const std::size_t n = w.size();
  std::vector<long long> id(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [end, ec] = std::from_chars(w[i].id.data(), w[i].id.data() + w[i].id.size(), id[i]);
    if (ec != std::errc() || end != w[i].id.data() + w[i].id.size()) return {};
  }
  if (n < 3) return {};
  std::size_t up = 0, down = 0;
  for (std::size_t i = 1; i < n; ++i) up += id[i] > id[i - 1], down += id[i] < id[i - 1];
  if (up == down) return {};
  const int direction = up > down ? 1 : -1;
  const auto with = [&](std::size_t a, std::size_t b) {
    return direction > 0 ? id[b] > id[a] : id[b] < id[a];
  };
  // A point is out of the count where the step into it or out of it goes against it, and the
  // count goes on over it.
  std::vector<std::size_t> breaks;
  for (std::size_t i = 0; i < n; ++i) {
    const bool over = i == 0 || i + 1 == n || with(i - 1, i + 1);
    if (over && ((i > 0 && !with(i - 1, i)) || (i + 1 < n && !with(i, i + 1)))) breaks.push_back(i);
  }
  if (4 * breaks.size() > n) return {};
  return breaks;
}

// How far each point lies from the middle of the others, on each axis in units of the spread of
// the points about their middle (the median of the distances to the median).
std::vector<double> apartness(const std::vector<LineReading>& w) {
  std::vector<double> apart(w.size(), 0.0);
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<double> v(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) v[i] = w[i].value[axis];
    const auto middleOf = [](std::vector<double> values) {
      const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
      std::nth_element(values.begin(), mid, values.end());
      return *mid;
    };
    const double middle = middleOf(v);
    std::vector<double> off(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) off[i] = std::abs(v[i] - middle);
    const double spread = std::max(middleOf(off), 1e-9);
    for (std::size_t i = 0; i < v.size(); ++i) apart[i] += off[i] / spread;
  }
  return apart;
}

// The readings of the whole file: exactly one that gives points, several for the caller to ask
// about (the likeliest first), or why none can be taken.
struct ReadingChoice {
  std::optional<PointFileData> data;
  std::optional<PointFileProblem> problem;
};

ReadingChoice chooseReading(std::string_view text, PointReading wanted) {
  std::vector<FileLine> lines;
  {
    LineReader reader(text);
    std::string_view line;
    for (std::size_t number = 1; reader.next(line); ++number) {
      if (trimmed(line).empty()) continue;
      FileLine l{number, line, fieldsOf(line), 0, 0};
      l.wholeNumbers = leadingDigitFields(l.fields);
      l.wholeFromStart = leadingDigitFields(l.fields, 0);
      lines.push_back(std::move(l));
    }
  }
  ReadingChoice choice;
  if (lines.empty()) {
    choice.problem = PointFileProblem{};
    return choice;
  }
  // The numbers of fields from six on that some line has.
  std::vector<std::size_t> counts;
  for (const FileLine& l : lines) {
    for (std::size_t n : {l.fields.size(), l.fields.size() - 1})
      if (n >= 6 && std::find(counts.begin(), counts.end(), n) == counts.end()) counts.push_back(n);
  }
  std::sort(counts.begin(), counts.end());
  // Codes after heights with decimals show as six fields; without such a line the reading is
  // the decimal-point reading with codes, or the one without.
  const bool sixFields = std::any_of(lines.begin(), lines.end(), [](const FileLine& l) {
    return l.fields.size() == 6 || (l.fields.size() == 7 && l.fields.back().empty());
  });
  // A word after an identifier written first, whole coordinates and a whole height: a code,
  // which may follow heights written with a decimal comma as well.
  const bool wordAfterHeight = std::any_of(lines.begin(), lines.end(), [](const FileLine& l) {
    return l.wholeNumbers == 3 && l.fields.size() >= 5 && !l.fields[4].empty();
  });

  // For each place of the identifier (first, then after the height): the decimal-point readings
  // (four or five fields, or each number of fields from six on; the one that takes the most
  // lines, the fewer fields when two take as many, speaks for them) and, when every line starts
  // with whole coordinates and a whole height, those with heights written with a decimal comma.
  FileReading point[2];
  std::vector<FileReading> comma[2];
  bool allWhole[2] = {false, false};
  for (int place = 0; place < 2; ++place) {
    const bool last = place == 1;
    std::vector<Reading> pointReadings{{ReadingKind::PointFourOrFive, 5, last}};
    for (std::size_t n : counts) pointReadings.push_back({ReadingKind::PointFixed, n, last});
    for (std::size_t k = 0; k < pointReadings.size(); ++k) {
      FileReading f = readFile(pointReadings[k], lines);
      if (k == 0 || f.taken > point[place].taken) point[place] = std::move(f);
    }
    allWhole[place] = std::all_of(lines.begin(), lines.end(), [&](const FileLine& l) {
      return (last ? l.wholeFromStart : l.wholeNumbers) >= 3;
    });
    if (!allWhole[place]) continue;
    comma[place].push_back(readFile({ReadingKind::CommaHeights, 0, last}, lines));
    if (sixFields || (!last && wordAfterHeight))
      comma[place].push_back(readFile({ReadingKind::CommaHeightsAndCode, 0, last}, lines));
  }
  // A decimal-point reading takes every line, each one way, as whole coordinates and heights
  // on the ground followed by a code and at most one field more: whole numbers that may be codes.
  const auto codesReading = [&] {
    const bool short_ = std::all_of(lines.begin(), lines.end(),
                                    [](const FileLine& l) { return l.fields.size() <= 6; });
    return short_ && std::any_of(point, point + 2,
                                 [](const FileReading& f) { return f.one() && groundHeights(f); });
  };
  const auto refuseComma = [&](std::size_t i) {
    choice.problem = decimalComma(lines[i].number, lines[i].text);
    return choice;
  };
  // Every number perhaps written with a decimal comma: every line starts with whole numbers,
  // and a line may show two numbers split: five whole-number fields or more after an identifier
  // written first, or five from the start of the line and a field after them (the identifier)
  // when it may follow the height. "4413072,33,472184,71,1040,P1" is two coordinates with
  // decimals, a whole height and the identifier P1, or a height with decimals, the identifier
  // 1040 and the code P1; no line tells which. That reading cannot be taken. When a reading of
  // whole numbers and codes takes every line too, the refusal says both.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FileLine& l = lines[i];
    const bool afterId = allWhole[0] && l.wholeNumbers >= 5;
    const bool fromStart =
        allWhole[1] && l.wholeFromStart >= 5 && l.fields.size() > 5 && !l.fields[5].empty();
    if (!afterId && !fromStart) continue;
    if (!codesReading()) return refuseComma(i);
    choice.problem =
        PointFileProblem{PointFileProblem::Kind::CommaOrCodes, l.number, 0, 0, excerpt(l.text)};
    return choice;
  }
  // Decimal points elsewhere, and a line of whole numbers followed by another whole number (a
  // field more when the identifier follows the height): a line written with a decimal comma, or
  // a code; the file does not tell.
  for (int place = 0; place < 2; ++place) {
    if (allWhole[place] || !point[place].all()) continue;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const FileLine& l = lines[i];
      const bool split = place == 0
                             ? l.wholeNumbers >= 4
                             : l.wholeFromStart >= 4 && l.fields.size() > 4 && !l.fields[4].empty();
      if (split) return refuseComma(i);
    }
  }

  std::vector<const FileReading*> takers;
  for (int place = 0; place < 2; ++place) {
    if (point[place].all()) takers.push_back(&point[place]);
    for (const FileReading& f : comma[place])
      if (f.all()) takers.push_back(&f);
  }
  for (const FileReading* f : takers)
    if (!f->one()) return refuseComma(f->firstSeveral);
  // Readings that give the same points are one.
  std::vector<const FileReading*> distinct;
  for (const FileReading* f : takers)
    if (std::none_of(distinct.begin(), distinct.end(), [&](const FileReading* d) {
          return d->lines == f->lines || nameOf(d->reading) == nameOf(f->reading);
        }))
      distinct.push_back(f);

  // The first line a decimal-point reading does not take, and why.
  const auto refuseAt = [&](const FileReading& best) {
    const FileLine& bad = lines[best.firstFailing];
    PointFileProblem problem = best.why ? *best.why : PointFileProblem{};
    problem.line = bad.number;
    if (semicolonsAndDecimalCommas(bad.text)) {
      problem = PointFileProblem{PointFileProblem::Kind::SemicolonDecimalComma, bad.number, 0, 0,
                                 excerpt(bad.text)};
    } else if (std::string sep = otherSeparator(bad.text); !sep.empty()) {
      problem = PointFileProblem{PointFileProblem::Kind::Separator, bad.number, 0, 0, sep};
    } else if (problem.kind == PointFileProblem::Kind::FieldCount && problem.found < 4 &&
               best.firstFailing == 0) {
      problem.kind = PointFileProblem::Kind::TooFewFields;
      problem.expected = 4;
    }
    choice.problem = std::move(problem);
    return choice;
  };
  if (distinct.empty()) {
    // A file that reads no way: numbers split at decimal commas where every line starts with
    // three whole numbers and their count varies; otherwise the first line that the
    // decimal-point reading taking the most lines does not take, and why.
    if (allWhole[0]) {
      const auto [lo, hi] = std::minmax_element(
          lines.begin(), lines.end(),
          [](const FileLine& a, const FileLine& b) { return a.wholeNumbers < b.wholeNumbers; });
      if (lo->wholeNumbers != hi->wholeNumbers) {
        for (std::size_t i = 0; i < lines.size(); ++i)
          if (lines[i].wholeNumbers > 3) return refuseComma(i);
        return refuseComma(0);
      }
    }
    return refuseAt(point[1].taken > point[0].taken ? point[1] : point[0]);
  }
  // A decimal-point reading likelier than every reading that takes the file, which takes at
  // least as many lines as it leaves: the lines it leaves are faults of a file written its way
  // (a coordinate lost, a stray value), which another reading only happens to take. Refused at
  // its first such line, never read the other way. A reading that takes no line is weighed
  // against nothing: a file of one line is never refused for it.
  int likeliestTaker = 0;
  for (const FileReading* f : distinct) likeliestTaker = std::max(likeliestTaker, likelihood(*f));
  const FileReading* faulty = nullptr;
  for (int place = 0; place < 2; ++place) {
    const FileReading& f = point[place];
    if (f.all() || f.taken == 0 || f.taken < lines.size() - f.taken) continue;
    const int l = likelihood(f);
    if (l > likeliestTaker && (!faulty || l > likelihood(*faulty))) faulty = &f;
  }
  if (faulty) return refuseAt(*faulty);
  // Lines that a reading offered reads as points unlike the file's other points, where a line
  // that lost a coordinate or holds a stray value reads as another point: the user is asked,
  // with them named, even where one reading takes the file.
  // Those a word or a stray value shows come before the heights written whole, which honest
  // files hold too.
  std::vector<std::size_t> doubtful, wholeHeights;
  const FileReading* wholeFrom = nullptr;
  // A file of one line that the identifier first leaves at its height field: a word or a stray
  // value where the height goes is an identifier written after the height, or the code of a
  // line that lost a coordinate ("1000,4412102.82,294424.43,BORDE"), or a stray height; no other
  // line tells which. A number with decimals first is no identifier: that line is no doubt.
  if (lines.size() == 1 && !point[0].all() && point[0].why && lines[0].fields.size() > 3 &&
      !decimalNumber(lines[0].fields.front()) &&
      (point[0].why->kind == PointFileProblem::Kind::NotANumber ||
       point[0].why->kind == PointFileProblem::Kind::Quoted) &&
      point[0].why->text == lines[0].fields[3])
    doubtful.push_back(0);
  for (const FileReading* f : distinct) {
    const std::vector<LineReading>& w = f->lines;
    // Heights written with a decimal comma: a line that lost a coordinate reads as a height
    // written whole, its decimals taken for the height and its height for a coordinate; a line
    // with fields after its code has a field more than the others.
    if (f->reading.kind == ReadingKind::CommaHeights ||
        f->reading.kind == ReadingKind::CommaHeightsAndCode) {
      for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i].fieldsLeft) doubtful.push_back(i);
      if (!std::all_of(w.begin(), w.end(), [](const LineReading& l) { return l.wholeHeight; })) {
        for (std::size_t i = 0; i < w.size(); ++i)
          if (w[i].wholeHeight) wholeHeights.push_back(i);
        wholeFrom = f;
      }
    }
    if (!f->reading.idLast) continue;
    // With the identifier after the height, a line that lost a coordinate reads its identifier
    // as its height and its code as its identifier: the one line of a file, read without a
    // code after a whole height; a word among identifiers that are whole numbers on at least as
    // many lines.
    if (lines.size() == 1 && w[0].code.empty() && isDigits(lines[0].fields[2]))
      doubtful.push_back(0);
    const auto numbered = [](const LineReading& l) { return isDigits(l.id); };
    const auto words = static_cast<std::size_t>(
        std::count_if(w.begin(), w.end(), [&](const LineReading& l) { return !numbered(l); }));
    if (words != 0 && 2 * words <= w.size()) {
      for (std::size_t i = 0; i < w.size(); ++i)
        if (!numbered(w[i])) doubtful.push_back(i);
    }
    // Heights with a decimal comma, whole-number identifiers that count up or down but on a few
    // lines: a line that reads its height's decimals, or a field after them, as its identifier
    // breaks the count.
    if (words == 0 && f->reading.kind != ReadingKind::PointFourOrFive &&
        f->reading.kind != ReadingKind::PointFixed) {
      for (const std::size_t i : countBreaks(w)) doubtful.push_back(i);
    }
  }
  for (std::vector<std::size_t>* v : {&doubtful, &wholeHeights}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  std::vector<std::size_t> onlyWhole;
  std::set_difference(wholeHeights.begin(), wholeHeights.end(), doubtful.begin(), doubtful.end(),
                      std::back_inserter(onlyWhole));
  // A line that lost a coordinate has its height for a coordinate: its point lies apart.
  if (wholeFrom) {
    const std::vector<double> apart = apartness(wholeFrom->lines);
    std::stable_sort(onlyWhole.begin(), onlyWhole.end(),
                     [&](std::size_t a, std::size_t b) { return apart[a] > apart[b]; });
  }
  doubtful.insert(doubtful.end(), onlyWhole.begin(), onlyWhole.end());
  // The likeliest first; readings as likely keep the order above.
  std::stable_sort(
      distinct.begin(), distinct.end(),
      [](const FileReading* a, const FileReading* b) { return likelihood(*a) > likelihood(*b); });
  const FileReading* taken = distinct.front();
  if (wanted != PointReading::Either) {
    const auto it = std::find_if(distinct.begin(), distinct.end(), [&](const FileReading* f) {
      return nameOf(f->reading) == wanted;
    });
    if (it == distinct.end()) {
      choice.problem =
          PointFileProblem{PointFileProblem::Kind::NoPoints, lines[0].number, 0, 0, {}};
      return choice;
    }
    taken = *it;
  }
  choice.data = dataOf(*taken);
  for (const std::size_t i : doubtful) choice.data->doubtfulLines.push_back(lines[i].number);
  for (const FileReading* f : distinct) choice.data->readings.push_back(nameOf(f->reading));
  if (distinct.size() > 1) {
    // The first point that not every reading reads alike.
    std::size_t i = 0;
    const auto alike = [&](std::size_t k) {
      return std::all_of(distinct.begin(), distinct.end(), [&](const FileReading* f) {
        return f->lines[k] == distinct[0]->lines[k];
      });
    };
    while (i < lines.size() && alike(i)) ++i;
    choice.data->firstDifference = i;
  } else if (!doubtful.empty()) {
    choice.data->firstDifference = doubtful.front();
  }
  return choice;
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

namespace {

// The text of a point file: UTF-16 refused, UTF-8 read where it lies (without its byte order
// mark), Latin-1 converted into `converted`.
std::optional<std::string_view> pointFileText(std::string_view bytes, std::string& converted) {
  if (isUtf16(bytes)) return std::nullopt;
  if (isValidUtf8(bytes, runBytes())) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
  }
  converted = latin1ToUtf8(bytes);
  return std::string_view(converted);
}

PointFileResult everyReading(std::string_view text, PointReading reading) {
  ReadingChoice choice = chooseReading(text, reading);
  if (choice.problem) return std::move(*choice.problem);
  findFarPoints({RunPlace{text, 0, 0}}, *choice.data);
  return std::move(*choice.data);
}

}  // namespace

PointFileResult parsePointFileByEveryReading(std::string_view bytes, PointReading reading) {
  std::string converted;
  const std::optional<std::string_view> text = pointFileText(bytes, converted);
  if (!text) return PointFileProblem{PointFileProblem::Kind::Utf16, 0, 0, 0, {}};
  return everyReading(*text, reading);
}

PointFileResult parsePointFile(std::string_view bytes, PointReading reading) {
  if (isUtf16(bytes)) return PointFileProblem{PointFileProblem::Kind::Utf16, 0, 0, 0, {}};
  // Valid UTF-8 is read where it lies; only Latin-1 needs a converted copy.
  std::string converted;
  const std::string_view text = *pointFileText(bytes, converted);
  // Every reading of the file, line by line, when the quick reading below cannot settle it.
  const auto byEveryReading = [&] { return everyReading(text, reading); };
  if (reading == PointReading::DecimalComma || reading == PointReading::IdLastDecimalComma)
    return byEveryReading();
  const bool idLast = reading == PointReading::IdLast;

  // The quick reading, on several cores: decimal points, with the number of fields of the first
  // line with fields (four or five fields read alike), the identifier first (or, when asked
  // for, after the height). It settles the file when it takes every line and no line can be
  // read with a decimal comma, and either the identifier after the height is ruled out on more
  // than half the lines, or both places read every line of four or five fields (then the user
  // is asked, as by every reading).
  std::size_t fieldCount = 0;
  {
    LineReader reader(text);
    std::string_view line;
    while (fieldCount == 0 && reader.next(line)) {
      if (trimmed(line).empty()) continue;
      std::vector<std::string_view> fields = fieldsOf(line);
      if (fields.size() > 5 && fields.back().empty()) fields.pop_back();
      fieldCount = fields.size() <= 5 ? 5 : fields.size();
      if (fields.size() < 4) return byEveryReading();
    }
  }
  if (fieldCount == 0) return PointFileProblem{};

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
    read[r].tags.reserve(room[r], 8 * room[r]);
    readRun(runs[r], fieldCount, fieldCount == 5, idLast, read[r], data);
  });

  bool allWhole = true, someNotWhole = false, allWholeFromStart = true;
  std::size_t moreDigits = 0, moreFromStart = 0;
  std::size_t linesBefore = 0, points = 0, idFirstRuledOut = 0, idLastRuledOut = 0;
  CountingIds idsFirst, idsLast;
  bool groundFirst = true, groundLast = true;
  std::size_t firstApart = SIZE_MAX;
  std::vector<RunPlace> places(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    LineRun& run = read[r];
    places[r] = {runs[r], points, linesBefore};
    if (run.problem) return byEveryReading();
    allWhole = allWhole && run.whole.allWhole;
    allWholeFromStart = allWholeFromStart && run.whole.allWholeFromStart;
    moreFromStart += run.whole.moreFromStart;
    idFirstRuledOut += run.idFirstRuledOut;
    idLastRuledOut += run.idLastRuledOut;
    idsFirst.then(run.idsFirst);
    idsLast.then(run.idsLast);
    groundFirst = groundFirst && run.groundFirst;
    groundLast = groundLast && run.groundLast;
    if (firstApart == SIZE_MAX && run.firstApart != SIZE_MAX) firstApart = points + run.firstApart;
    someNotWhole = someNotWhole || run.whole.someNotWhole;
    if (moreDigits == 0 && run.whole.moreDigits != 0)
      moreDigits = linesBefore + run.whole.moreDigits;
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
  if (points == 0) return PointFileProblem{};
  // A file of one line has no other line to weigh it: its doubts are weighed by every reading.
  if (points == 1) return byEveryReading();
  // Whole numbers on every line: the heights, or every number, may be written with a decimal
  // comma, and all the readings are weighed.
  if (allWhole) return byEveryReading();
  // Decimal points elsewhere, and a line of whole numbers followed by another whole number: a
  // line written with a decimal comma, or a code, or a point of whole numbers; the one rule over
  // every reading decides.
  if (someNotWhole && moreDigits != 0) return byEveryReading();
  // Both places of the identifier read every line: a file of numeric identifiers and heights
  // written whole. Where no line reads as whole coordinates and a height with a decimal comma
  // after the identifier, nor as whole numbers split at decimal commas, and the two places read
  // some line apart, the readings are these two, the likelier offered first.
  const bool bothPlaces = fieldCount == 5 && idFirstRuledOut == 0 && idLastRuledOut == 0 &&
                          !allWholeFromStart && moreFromStart == 0 && firstApart != SIZE_MAX;
  if (bothPlaces) {
    const int first = (idsFirst.counting ? 1 : 0) + (groundFirst ? 1 : 0);
    const int last = (idsLast.counting ? 1 : 0) + (groundLast ? 1 : 0);
    data.readings = {PointReading::DecimalPoint, PointReading::IdLast};
    if (last > first) std::swap(data.readings[0], data.readings[1]);
    // The points read here are those of the place asked for, or of the identifier first: when
    // the other place is the likelier, the file is read again that way.
    if (reading == PointReading::Either && data.readings[0] == PointReading::IdLast)
      return parsePointFile(bytes, PointReading::IdLast);
    data.reading = idLast ? PointReading::IdLast : PointReading::DecimalPoint;
    data.firstDifference = firstApart;
  } else {
    // The identifier after the height asked for, where it is not one of the file's readings; an
    // identifier written as a number with decimals, or the identifier after the height ruled out
    // on no more than half the lines (a reading that takes half the lines and is likelier may
    // refuse the file): every reading is weighed.
    if (idLast || idFirstRuledOut > 0 || 2 * idLastRuledOut <= points) return byEveryReading();
    data.readings = {PointReading::DecimalPoint};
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
  findFarPoints(places, data);
  return data;
}

}  // namespace calvian::exchange
