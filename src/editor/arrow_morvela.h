#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/graphics/handle.h"

namespace calvian::editor {

// Draws into the current axes an arrow from `tail` to `head` (data coordinates) as one line
// object of five vertices (shaft and two head strokes, see arrowShape) and returns its handle.
// `issquare` takes the axes box as square; otherwise the head is corrected by the aspect of the
// axes' Position. `headsize` is each stroke's length as a proportion of the axes box (default
// 5 % of the arrow's normalised length); `style` a line style text (colour letter, line style,
// marker), by default "k-".
hg::Handle arrowMorvela(const std::array<double, 2>& tail, const std::array<double, 2>& head,
                        bool issquare = false, std::optional<double> headsize = std::nullopt,
                        const std::string& style = "k-");

}  // namespace calvian::editor
