#pragma once

#include <string>
#include <utility>
#include <vector>

namespace calvian::exchange {

// A language text with its named blanks filled: every "{name}" becomes its value
// ("Line {linea}" with {{"linea", "3"}} gives "Line 3"). Unknown names stay as written.
std::string fillFields(std::string text,
                       const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace calvian::exchange
