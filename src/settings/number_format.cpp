/*
 * Converts between the fields of a number-format dialog and a printf-style format with its
 * multiplier. checkFormat validates and joins the fields; loadFormat takes a stored format apart
 * again.
 */
#include "settings/number_format.h"

#include <cctype>
#include <cmath>

#include "platform/value/error.h"
#include "platform/value/safe_format.h"
#include "platform/value/text_number.h"

namespace calvian::settings {

// Width 8, decimals 3 and unit " m" give "%8.3f m"; the scientific form is "%#8.3E" and drops the
// unit.
std::string joinFormat(const FormatFields& f) {
  if (f.type == kFixedPoint)
    return "%" + f.width + "." + f.decimals + "f" + (f.unitOn ? f.unit : std::string());
  if (f.type == kScientific) return "%#" + f.width + "." + f.decimals + "E";
  throw Error("unimplemented yet");
}

std::optional<int> wholeNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  // At most six digits, so n stays below 1000000 and cannot overflow.
  if (b == e || e - b > 6) return std::nullopt;
  int n = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

std::variant<AppliedFormat, FormatProblem> checkFormat(const FormatFields& f) {
  const auto width = wholeNumber(f.width);
  const auto decimals = wholeNumber(f.decimals);
  if (!width || !decimals) return FormatProblem::NotWhole;
  // Decimals may not exceed the width, so both end up at most 31.
  if (*decimals > *width || *width > 31) return FormatProblem::OutOfRange;
  // Rewritten from the parsed numbers, so " 08" becomes "8" and no space or leading zero reaches
  // the format.
  FormatFields clean = f;
  clean.width = std::to_string(*width);
  clean.decimals = std::to_string(*decimals);
  const std::string format = joinFormat(clean);
  if (!val::isSafeFormat(format)) return FormatProblem::BadUnit;
  return AppliedFormat{std::pow(10.0, *decimals), format};
}

FormatFields loadFormat(double multiplier, const std::string& txt, int currentType) {
  FormatFields f;
  f.type = currentType;
  // Undoes checkFormat's power of ten: 1000 gives 3.
  f.decimals = val::num2str(std::log10(multiplier));
  const std::size_t p = txt.find_first_of("fFeE");
  if (p != std::string::npos) {
    if (txt[p] == 'f') f.type = kFixedPoint;
    if (txt[p] == 'E') f.type = kScientific;
    f.unitOn = p + 1 < txt.size();
    f.unit = f.unitOn ? txt.substr(p + 1) : std::string();
  }
  // The width starts after "%" or "%#", and without a dot beyond that it stays empty.
  const std::size_t k = txt.size() > 1 && txt[1] == '#' ? 2 : 1;
  const std::size_t dot = txt.find('.');
  f.width = dot != std::string::npos && dot > k ? txt.substr(k, dot - k) : std::string();
  return f;
}

}  // namespace calvian::settings
