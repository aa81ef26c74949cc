#pragma once

#include <string>
#include <string_view>

namespace calvian::hg {

// ASCII case-insensitive comparisons used for property names and enumerated values.
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
std::string lowerAscii(std::string_view text);

}  // namespace calvian::hg
