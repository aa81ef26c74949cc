#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace calvian::val {

// The text cut into at most `count` runs of whole lines near equal shares of its bytes, each run
// ending just after a line feed (or at the text's end): a line that ends at a line feed is never
// cut, so every run reads its lines exactly as the whole text would. None for an empty text.
std::vector<std::string_view> lineRuns(std::string_view text, std::size_t count);

}  // namespace calvian::val
