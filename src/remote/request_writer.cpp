#include "remote/request_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/numeric/beside.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/value.h"

namespace calvian::remote {

namespace {

// A vector longer than this is formatted as the request is written, in blocks of this length.
constexpr std::size_t kRealBlock = 8192;

// NaN and the infinities as the words every field kind uses for them; nullopt for a finite value.
std::optional<std::string> nonFiniteWord(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  return std::nullopt;
}

// Survey coordinates and heights mostly have a few decimals; their shortest text is found here
// without the general search, when the magnitude is 1 or more and below 1e9 and a decimal of at
// most six places reads back as it. Below 1e9 two such decimals lie further apart than the
// doubles around the value, so at most one reads back as it and no shorter text does; a value
// times a million then lies within 0.13 of that decimal's digits. The decimal is written plain
// where that is no longer than in exponent form (the general search's choice, plain on a tie);
// otherwise, and for every other value, nullptr.
char* shortDecimalAt(char* out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1 && magnitude < 1e9)) return nullptr;
  static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  auto digits = static_cast<std::uint64_t>(magnitude * 1e6 + 0.5);
  int places = 6;
  while (places > 0 && digits % 10 == 0) digits /= 10, --places;
  // Both exact below 2^53, so the quotient is the double nearest the decimal: what reading gives.
  if (static_cast<double>(digits) / kTens[places] != magnitude) return nullptr;
  // The digits from the last, two at a time.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char text[24];
  char* first = std::end(text);
  std::uint64_t rest = digits;
  for (; rest >= 10; rest /= 100) {
    first -= 2;
    std::copy_n(kPairs + 2 * (rest % 100), 2, first);
  }
  if (rest > 0) *--first = char('0' + rest);
  const int count = int(std::end(text) - first), whole = count - places;
  int significant = count;
  while (significant > 1 && first[significant - 1] == '0') --significant;
  const int plain = count + (places > 0 ? 1 : 0);
  const int exponent = significant + (significant > 1 ? 1 : 0) + 4;  // "d.ddde+0x"
  if (plain > exponent) return nullptr;
  if (value < 0) *out++ = '-';
  out = std::copy_n(first, whole, out);
  if (places > 0) {
    *out++ = '.';
    out = std::copy_n(first + whole, places, out);
  }
  return out;
}

// Writes a real line's text at `out` (room for 32 characters); returns its end.
char* realTextAt(char* out, double value) {
  if (std::isnan(value)) return std::copy_n("NaN", 3, out);
  if (std::isinf(value))
    return value > 0 ? std::copy_n("Inf", 3, out) : std::copy_n("-Inf", 4, out);
  if (char* end = shortDecimalAt(out, value)) return end;
  return std::to_chars(out, out + 32, value).ptr;
}

// The real lines of values, each ended by CR, appended to `bytes`. They are formatted through a
// small buffer, so only the bytes written are touched, never room for the longest line per value.
void appendRealLines(std::string& bytes, val::StridedColumn values) {
  char buffer[8192];
  std::size_t used = 0;
  for (double v : values) {
    if (used + 33 > sizeof buffer) {
      bytes.append(buffer, used);
      used = 0;
    }
    char* end = realTextAt(buffer + used, v);
    *end++ = '\r';
    used = std::size_t(end - buffer);
  }
  bytes.append(buffer, used);
}

}  // namespace

std::string realLine(double value) {
  char buffer[32];
  return std::string(buffer, realTextAt(buffer, value));
}

std::string integerLine(double value) {
  if (auto word = nonFiniteWord(value)) return *word;
  char buffer[64];
  const bool plain = value == std::floor(value) && std::fabs(value) < 1e18;
  const auto [end, ec] =
      plain
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  return std::string(buffer, end);
}

void RequestText::writeTo(const std::function<void(std::string_view)>& write) const {
  // A long vector's blocks are formatted a wave at a time on all cores, and each wave is handed
  // on in order on a thread of its own while the next one is formatted: two waves at most are
  // held, the one handed on and the one being formatted. The two waves' texts keep their room
  // from wave to wave, so that only the first two waves take memory new to the process, whose
  // pages the system must clear; blocks are short for the same reason.
  const std::size_t wave = 4 * std::size_t(num::threadCount());
  std::vector<std::string> waves[2];
  std::size_t filling = 0;
  std::optional<num::Beside> handing;  // the wave being handed on, if any
  const auto handed = [&] {
    if (handing) handing->wait();
    handing.reset();
  };
  for (const Segment& segment : segments_) {
    handed();
    write(segment.text);
    const val::StridedColumn& reals = segment.reals;
    const std::size_t count = (reals.size() + kRealBlock - 1) / kRealBlock;
    for (std::size_t from = 0; from < count; from += wave) {
      std::vector<std::string>& blocks = waves[filling];
      blocks.resize(std::min(wave, count - from));
      for (std::string& b : blocks) b.clear();
      num::parallelFor(blocks.size(), [&](std::size_t k) {
        const std::size_t at = (from + k) * kRealBlock;
        const val::StridedColumn block = reals.part(at, std::min(kRealBlock, reals.size() - at));
        blocks[k].reserve(25 * block.size());  // a real line takes at most 25 bytes
        appendRealLines(blocks[k], block);
      });
      handed();
      handing.emplace([&write, &blocks] {
        for (const std::string& b : blocks) write(b);
      });
      filling = 1 - filling;
    }
  }
  handed();
}

std::string RequestText::joined() const {
  std::string all;
  writeTo([&](std::string_view piece) { all += piece; });
  return all;
}

RequestWriter::RequestWriter(const Credentials& credentials) {
  text_.segments_.emplace_back();
  line(credentials.user);
  line(credentials.key);
}

void RequestWriter::line(std::string_view text) {
  std::string& last = text_.segments_.back().text;
  last += text;
  last += '\r';
}

RequestWriter& RequestWriter::text(std::string_view text) {
  line(text);
  return *this;
}

RequestWriter& RequestWriter::integer(double value) {
  line(integerLine(value));
  return *this;
}

RequestWriter& RequestWriter::real(double value) {
  line(realLine(value));
  return *this;
}

RequestWriter& RequestWriter::real(const std::optional<double>& value) {
  line(value ? realLine(*value) : "[]");
  return *this;
}

RequestWriter& RequestWriter::vector(val::StridedColumn values) {
  integer(double(values.size()));
  // A long vector is formatted as the request is written; the lines after it start a new text.
  if (values.size() <= kRealBlock) {
    appendRealLines(text_.segments_.back().text, values);
    return *this;
  }
  text_.segments_.back().reals = values;
  text_.segments_.emplace_back();
  return *this;
}

RequestWriter& RequestWriter::twoRows(const num::ContourMatrix& rows) {
  vector(rows.first);
  return vector(rows.second);
}

RequestWriter& RequestWriter::integerDrift(const DriftField& field) {
  if (const double* code = std::get_if<double>(&field)) return integer(*code);
  for (char16_t unit : val::utf8ToUtf16(std::get<std::string>(field))) integer(double(unit));
  return *this;
}

RequestWriter& RequestWriter::realDrift(const DriftField& field) {
  if (const double* code = std::get_if<double>(&field)) return real(*code);
  return text(std::get<std::string>(field));
}

}  // namespace calvian::remote
