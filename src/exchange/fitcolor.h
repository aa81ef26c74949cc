#pragma once

#include <optional>

#include "platform/graphics/color.h"

namespace calvian::exchange {

// The DXF colour number of an RGB colour: greys from black to white (channels within 0.15 of
// each other) give 7, the colour drawn black on a light screen and white on a dark one; any
// other colour the nearest of 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta and 7 black
// (the first of equally near ones). A colour that is no RGB triple ("none", "flat", "interp")
// gives 7 as well.
int fitcolor(const std::optional<hg::Rgb>& rgb);

}  // namespace calvian::exchange
