/*
 * Splits DXF text into pairs of group code and value, and parses codes and numbers without
 * throwing on bad input. The reader hands out views into the caller's text, so that text must
 * outlive the groups. A damaged code line starts a resync state that lasts across calls to next()
 * until a line reads as code 0.
 */
#include "exchange/dxf_groups.h"

#include <charconv>
#include <cmath>

namespace calvian::exchange {

std::string_view dxfTrimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<int> dxfCode(std::string_view line) {
  line = dxfTrimmed(line);
  if (line.empty()) return std::nullopt;
  int code = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), code);
  // A partial match is refused: " 10 " gives 10, but "10a" and "1.5" give nullopt.
  if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return code;
}

std::optional<double> dxfNumber(std::string_view value) {
  value = dxfTrimmed(value);
  // from_chars accepts a minus sign but no plus sign.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  double x = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), x);
  if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(x))
    return std::nullopt;
  return x;
}

std::optional<std::string_view> DxfGroupReader::nextLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // May lie one past the end of the text, which the check at the top allows for.
  pos_ = end + 1;
  ++line_;
  return line;
}

std::optional<DxfGroup> DxfGroupReader::next() {
  for (;;) {
    const std::optional<std::string_view> codeLine = nextLine();
    if (!codeLine) return std::nullopt;
    const std::size_t at = line_;
    const std::optional<int> code = dxfCode(*codeLine);
    // nullopt differs from 0 too, so further damaged lines are passed over without a second
    // report.
    if (resync_ && code != 0) continue;
    if (!code) {
      resync_ = true;
      return DxfGroup{0, *codeLine, at, true};
    }
    resync_ = false;
    const std::optional<std::string_view> value = nextLine();
    if (!value) return std::nullopt;
    return DxfGroup{*code, *value, at, false};
  }
}

}  // namespace calvian::exchange
