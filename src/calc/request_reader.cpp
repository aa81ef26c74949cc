#include "calc/request_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/numeric/parallel_for.h"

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
  // Nearly every line is a plain decimal, with a minus sign or none: read whole as it stands, it
  // gives what the reading below gives it. Any other line (blanks, a plus sign, a word, a
  // hexadecimal number, text after the number) takes the reading below.
  const std::size_t digit = !line.empty() && line.front() == '-' ? 1 : 0;
  if (digit < line.size() && line[digit] >= '0' && line[digit] <= '9') {
    double value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec == std::errc() && end == line.data() + line.size())
      return value == kMissingValue ? NumberLine{NumberLine::Kind::NotGiven, kNaN}
                                    : NumberLine{NumberLine::Kind::Value, value};
  }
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

namespace {

// Large texts are split and parsed in blocks of about this many bytes, each beginning at a line
// start, one block per task, so the work spreads over the cores while each task stays long
// enough to pay.
std::size_t& blockBytes() {
  static std::size_t bytes = std::size_t(1) << 20;
  return bytes;
}

bool isBreak(char c) {
  return c == '\r' || c == '\n';
}

// The first CR or LF at or after `at`, or the text's end; eight bytes at a time. In a word, a
// byte equal to the one sought is a zero byte of the word exclusive-or'ed with it, and the lowest
// byte flagged by the zero-byte test is the first zero byte.
std::size_t breakFrom(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    const std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
    const std::uint64_t found = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little)
        return at + std::size_t(std::countr_zero(found) / 8);
      break;  // the bytes one by one below
    }
    at += 8;
  }
  while (at < text.size() && !isBreak(text[at])) ++at;
  return at;
}

// Where the next line starts after a line ending at `end` (past CR, LF or CR LF).
std::size_t pastBreak(std::string_view text, std::size_t end) {
  if (end >= text.size()) return text.size();
  if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
  return end + 1;
}

// Where the line holding byte `at` ends and the next one starts.
std::size_t nextLineStart(std::string_view text, std::size_t at) {
  return pastBreak(text, breakFrom(text, at));
}

// Calls line(start, end) for every line that starts in [from, to); `from` is a line start.
template <typename Line>
void forEachLine(std::string_view text, std::size_t from, std::size_t to, Line&& line) {
  std::size_t start = from;
  while (start < to) {
    const std::size_t end = breakFrom(text, start);
    line(start, end);
    if (end >= text.size()) return;
    start = pastBreak(text, end);
  }
}

// Blocks of about blockBytes() that each begin at a line start (`begin`, with the text's end
// last), and the number of lines before each (`first`, with the total last); counted on all cores.
struct LineBlocks {
  std::vector<std::size_t> begin, first;
};

LineBlocks lineBlocks(std::string_view text) {
  LineBlocks out;
  out.begin.push_back(0);
  while (out.begin.back() < text.size())
    out.begin.push_back(
        nextLineStart(text, std::min(text.size(), out.begin.back() + blockBytes())));
  const std::size_t blocks = out.begin.size() - 1;
  out.first.assign(blocks + 1, 0);
  num::parallelFor(blocks, [&](std::size_t b) {
    std::size_t count = 0;
    forEachLine(text, out.begin[b], out.begin[b + 1], [&](std::size_t, std::size_t) { ++count; });
    out.first[b + 1] = count;
  });
  for (std::size_t b = 0; b < blocks; ++b) out.first[b + 1] += out.first[b];
  return out;
}

}  // namespace

void setRequestBlockBytes(std::size_t bytes) {
  blockBytes() = std::max<std::size_t>(bytes, 1);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  const LineBlocks blocks = lineBlocks(text);
  std::vector<std::string_view> lines(blocks.first.back());
  num::parallelFor(blocks.begin.size() - 1, [&](std::size_t b) {
    std::size_t k = blocks.first[b];
    forEachLine(
        text, blocks.begin[b], blocks.begin[b + 1],
        [&](std::size_t start, std::size_t end) { lines[k++] = text.substr(start, end - start); });
  });
  return lines;
}

RequestBytes RequestBytes::mapped(const std::filesystem::path& file) {
  RequestBytes bytes;
  bytes.map_ = val::MappedFile::open(file);
  if (!bytes.map_) throw Error("the request file " + file.filename().string() + " cannot be read");
  return bytes;
}

RequestReader::RequestReader(RequestBytes bytes) : bytes_(std::move(bytes)), text_(bytes_.view()) {
  // Lines are found where they are read; only the blocks' first lines are counted up front, on
  // all cores, so a reading can start in the middle of the text.
  const LineBlocks lines = lineBlocks(text_);
  blocks_.resize(lines.begin.size());
  for (std::size_t b = 0; b < lines.begin.size(); ++b)
    blocks_[b] = {lines.begin[b], lines.first[b]};
  lineCount_ = lines.first.back();
  if (lineCount_ < 2) throw RequestError("malformed request: the credential lines are missing");
  seek(2);
}

void RequestReader::release() {
  bytes_ = RequestBytes();
  text_ = {};
  std::vector<Block>().swap(blocks_);
  lineCount_ = next_ = at_ = 0;
}

void RequestReader::seek(std::size_t line) {
  if (line >= lineCount_) {
    next_ = lineCount_;
    at_ = text_.size();
    return;
  }
  // From the current line when the target lies ahead in its block, else from the block's start.
  auto block = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                [](std::size_t l, const Block& b) { return l < b.firstLine; });
  --block;
  if (line < next_ || next_ < block->firstLine) {
    next_ = block->firstLine;
    at_ = block->begin;
  }
  for (; next_ < line; ++next_) at_ = nextLineStart(text_, at_);
}

void RequestReader::fail(std::string_view field, const std::string& problem) const {
  throw RequestError("malformed request: field \"" + std::string(field) + "\": " + problem);
}

std::string_view RequestReader::nextLine(std::string_view field) {
  if (next_ >= lineCount_) fail(field, "the request ends before it");
  const std::string_view all = text_;
  std::size_t end = at_;
  while (end < all.size() && !isBreak(all[end])) ++end;
  const std::string_view line = all.substr(at_, end - at_);
  at_ = nextLineStart(all, at_);
  ++next_;
  return line;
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
  const std::size_t remaining = lineCount_ - next_;
  if (n->value > double(remaining))
    fail(field, "it announces " + inputExcerpt(trimmed(line)) +
                    " values but the request ends after " + std::to_string(remaining) + " lines");
  return static_cast<std::size_t>(n->value);
}

std::size_t RequestReader::nextCount(std::string_view field) {
  const std::size_t line = next_, at = at_;
  const std::size_t count = countLine(field);
  next_ = line;
  at_ = at;
  return count;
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
  // The pages made ready on all cores before the values are cleared and read into them.
  std::vector<double> values;
  values.reserve(count);
  num::readyPages(values.data(), count * sizeof(double));
  values.resize(count);
  // The elements are read block by block on all cores, each block from its first line (the
  // first block from the current one); the first one that is not a number is then read again
  // in order, so its error names it as a reading from the front would.
  const std::size_t from = next_, to = next_ + count;
  const auto firstBlock =
      std::upper_bound(blocks_.begin(), blocks_.end() - 1, from,
                       [](std::size_t l, const Block& b) { return l < b.firstLine; }) -
      1;
  const std::size_t b0 = std::size_t(firstBlock - blocks_.begin());
  std::size_t blocks = 0;
  while (b0 + blocks + 1 < blocks_.size() && blocks_[b0 + blocks].firstLine < to) ++blocks;
  std::vector<std::size_t> firstBad(blocks, count);
  const std::string_view all = text_;
  num::parallelFor(blocks, [&](std::size_t k) {
    const Block& block = blocks_[b0 + k];
    std::size_t line = std::max(from, block.firstLine);
    const std::size_t end = std::min(to, blocks_[b0 + k + 1].firstLine);
    std::size_t at = line == from ? at_ : block.begin;
    for (; line < end; ++line) {
      const std::size_t stop = breakFrom(all, at);
      const std::optional<NumberLine> n = parseNumberLine(all.substr(at, stop - at));
      if (!n) {
        firstBad[k] = line - from;
        return;
      }
      values[line - from] = n->value;
      at = pastBreak(all, stop);
    }
  });
  const std::size_t bad = blocks == 0 ? count : *std::min_element(firstBad.begin(), firstBad.end());
  if (bad < count) {
    seek(from + bad);
    element(field, bad);
  }
  seek(to);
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
