#pragma once

#include <string>
#include <string_view>

namespace calvian::val {

// Formats one number with a format text that came from data or from the user (the number
// formats of the preferences, for instance). The format may hold literal text, "%%" and exactly
// one numeric conversion (%d %i %u %f %F %e %E %g %G, with flags "-+ #0", a width and a
// precision of up to three digits; no "*", no length modifiers). Anything else ("%s", "%n", two
// conversions, a bare "%", no conversion at all) throws Error. Literal text is copied as it is
// (UTF-8, "º"). As in the runtime, a fraction under %d/%i/%u is written as %e, %u prints
// negative numbers with their sign, and NaN/Inf print as "NaN"/"Inf"/"-Inf" padded to the width.
// The format text itself never reaches printf: we build the conversion from the parsed
// parts. The output uses "." as the decimal separator whatever the locale.
std::string safeFormat(std::string_view format, double x);

// True when safeFormat would accept the format.
bool isSafeFormat(std::string_view format);

}  // namespace calvian::val
