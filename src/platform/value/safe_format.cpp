#include "platform/value/safe_format.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/value/error.h"

namespace calvian::val {

namespace {

// The one numeric conversion of a format and the literal texts around it ("%%" already undone).
struct ParsedFormat {
  std::string before, after;
  std::string flags;
  std::string width, precision;  // digits as written; precision "" when absent
  bool hasPrecision = false;
  char type = 0;
};

constexpr std::size_t kMaxDigits = 3;  // widths and precisions up to 999

std::optional<ParsedFormat> parse(std::string_view f, std::string& why) {
  ParsedFormat p;
  bool found = false;
  std::size_t i = 0;
  const auto digits = [&](std::string& out) {
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') out += f[i++];
    return out.size() <= kMaxDigits;
  };
  while (i < f.size()) {
    std::string& literal = found ? p.after : p.before;
    if (f[i] != '%') {
      literal += f[i++];
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '%') {
      literal += '%';
      i += 2;
      continue;
    }
    if (found) {
      why = "it has more than one conversion";
      return std::nullopt;
    }
    ++i;
    while (i < f.size() && std::strchr("-+ #0", f[i]) && f[i] != '\0') p.flags += f[i++];
    if (!digits(p.width)) {
      why = "its width is too large";
      return std::nullopt;
    }
    if (i < f.size() && f[i] == '.') {
      ++i;
      p.hasPrecision = true;
      if (!digits(p.precision)) {
        why = "its precision is too large";
        return std::nullopt;
      }
    }
    if (i >= f.size()) {
      why = "it ends in an incomplete conversion";
      return std::nullopt;
    }
    if (f[i] == '*') {
      why = "'*' widths and precisions are not allowed";
      return std::nullopt;
    }
    if (!std::strchr("diufFeEgG", f[i]) || f[i] == '\0') {
      why = std::string("'%") + f[i] + "' is not a numeric conversion";
      return std::nullopt;
    }
    p.type = f[i++];
    found = true;
  }
  if (!found) {
    why = "it has no numeric conversion";
    return std::nullopt;
  }
  return p;
}

bool hasFlag(const ParsedFormat& p, char flag) {
  return p.flags.find(flag) != std::string::npos;
}

// NaN and infinities as the runtime writes them, padded to the width.
std::string specialText(const ParsedFormat& p, double x) {
  std::string text = std::isnan(x) ? "NaN" : (x < 0 ? "-Inf" : "Inf");
  if (!std::isnan(x) && x > 0) {
    if (hasFlag(p, '+'))
      text = "+" + text;
    else if (hasFlag(p, ' '))
      text = " " + text;
  }
  const std::size_t width = p.width.empty() ? 0 : std::stoul(p.width);
  if (text.size() < width) {
    if (hasFlag(p, '-'))
      text.append(width - text.size(), ' ');
    else
      text.insert(0, width - text.size(), ' ');
  }
  return text;
}

// Runs snprintf with a conversion we built ourselves, in the C locale so that the decimal
// separator is always ".".
template <typename T>
std::string printOne(const std::string& conversion, T value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const locale_t previous = uselocale(cLocale);
  const int n = std::snprintf(nullptr, 0, conversion.c_str(), value);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, conversion.c_str(), value);
  uselocale(previous);
  return out;
}

std::string formatNumber(const ParsedFormat& p, double x) {
  if (!std::isfinite(x)) return specialText(p, x);
  std::string conversion = "%" + p.flags + p.width;
  const bool integerConversion = p.type == 'd' || p.type == 'i' || p.type == 'u';
  if (integerConversion && x == std::trunc(x) && std::fabs(x) < 9.2e18) {
    // "#" means nothing for integers and C leaves it undefined there: drop it.
    std::string flags = p.flags;
    std::erase(flags, '#');
    conversion = "%" + flags + p.width;
    if (p.hasPrecision) conversion += "." + p.precision;
    return printOne(conversion + "lld", static_cast<long long>(x));
  }
  // A fraction under an integer conversion is written in exponent form, as the runtime does.
  if (integerConversion) return printOne(conversion + "e", x);
  if (p.hasPrecision) conversion += "." + p.precision;
  return printOne(conversion + p.type, x);
}

}  // namespace

std::string safeFormat(std::string_view format, double x) {
  std::string why;
  const auto parsed = parse(format, why);
  if (!parsed) throw Error("The number format \"" + std::string(format) + "\" is refused: " + why);
  return parsed->before + formatNumber(*parsed, x) + parsed->after;
}

bool isSafeFormat(std::string_view format) {
  std::string why;
  return parse(format, why).has_value();
}

}  // namespace calvian::val
