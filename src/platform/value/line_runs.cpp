/*
 * Splits a text at line feeds near even byte shares, as views into the caller's text that copy
 * nothing.
 */
#include "platform/value/line_runs.h"

#include <algorithm>

namespace calvian::val {

std::vector<std::string_view> lineRuns(std::string_view text, std::size_t count) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t r = 1; r < count && start < text.size(); ++r) {
    // A long line may have run past this share's end, so the search starts no earlier than the
    // current run.
    std::size_t cut = std::max(start, text.size() * r / count);
    cut = text.find('\n', cut);
    if (cut == std::string_view::npos) break;
    runs.push_back(text.substr(start, cut + 1 - start));
    start = cut + 1;
  }
  if (start < text.size()) runs.push_back(text.substr(start));
  return runs;
}

}  // namespace calvian::val
