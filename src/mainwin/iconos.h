#pragma once

#include <string_view>

#include "platform/graphics/handle.h"

// Small vector pictures of the drawing and editing tools, drawn in the unit square of the current
// axes in black: lines, patches, a terrain mesh or a centred label.
namespace calvian {

// Draws the picture of a tool named in any letter case and returns what it drew (one object, or
// two for the pictures made of two). An unknown name draws the label "???".
hg::Handles iconos(std::string_view action);

}  // namespace calvian
