#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/handle.h"

namespace calvian::dialogs {

struct WrappedText {
  std::vector<std::string> lines;
  // The control's position with the width and height the wrapped lines need, in its units.
  std::array<double, 4> position{};
};

// Wraps texts for a text control: every text is broken at blanks into lines of at most `columns`
// characters (a longer word is cut), an empty text stays one empty line. The lines are measured in
// the control's font; the control keeps its String.
WrappedText textwrap(hg::Handle control, const std::vector<std::string>& texts, int columns);

// The wrapping alone.
std::vector<std::string> wrapTexts(const std::vector<std::string>& texts, int columns);

}  // namespace calvian::dialogs
