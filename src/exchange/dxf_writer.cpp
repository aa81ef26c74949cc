/*
 * Turns values into DXF group pairs, a code line followed by a value line, and numbers handles in
 * upper-case hexadecimal. Numbers and fixed groups all end in text, which writes both lines and
 * gets the code padded by writeCode. The writer keeps nothing but the stream, so the order of
 * calls is the order of the groups in the output.
 */
#include "exchange/dxf_writer.h"

#include <charconv>
#include <cmath>

namespace calvian::exchange {
namespace {

void writeCode(std::ostream& out, int code) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
  const std::size_t n = static_cast<std::size_t>(end - buf);
  for (std::size_t pad = n; pad < 3; ++pad) out.put(' ');
  out.write(buf, static_cast<std::streamsize>(n));
  out.put('\n');
}

}  // namespace

void DxfWriter::text(int code, std::string_view value) {
  writeCode(out_, code);
  out_.write(value.data(), static_cast<std::streamsize>(value.size()));
  out_.put('\n');
}

void DxfWriter::real(int code, double value) {
  if (!std::isfinite(value)) value = 0;
  // The bound is half of the last decimal: -0.0000003 becomes 0, while -0.0000006 is still written
  // as -0.000001.
  if (std::abs(value) < 5e-7) value = 0;  // no "-0.000000"
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so the conversion cannot run out of room.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  text(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void DxfWriter::integer(int code, long long value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // 42 gets four blanks in front. The floor of 0 keeps a number longer than six characters from
  // turning a negative count into a huge unsigned one.
  std::string padded(static_cast<std::size_t>(std::max<long>(0, 6 - (end - buf))), ' ');
  padded.append(buf, end);
  text(code, padded);
}

void DxfWriter::groups(std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '$') {
      text(9, line);
      continue;
    }
    const std::size_t blank = line.find(' ');
    int code = 0;
    std::from_chars(line.data(),
                    line.data() + (blank == std::string_view::npos ? line.size() : blank), code);
    // Only the first blank separates, so a value may hold blanks of its own.
    text(code, blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
  }
}

std::string hexHandle(std::uint64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string s(buf, end);
  // std::to_chars writes the digits above 9 in lower case.
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string DxfHandles::take() {
  return hexHandle(next_++);
}

std::string DxfHandles::seed() const {
  return hexHandle(next_);
}

}  // namespace calvian::exchange
