#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calvian::num {

// One colormap row: red, green, blue in 0..1.
using Rgb = std::array<double, 3>;

// The names of the 17 colormaps, in a fixed order.
const std::vector<std::string>& colormapNames();

// Whether `name` (any case) is one of the colormaps.
bool isColormap(std::string_view name);

// The number of rows a colormap has when none is asked for: 16 for "vga", 64 for the others.
std::size_t defaultColormapLength(std::string_view name);

// The colormap `name` (any case) with m rows, as the classic definitions build them: "jet",
// "hsv", "hot", "cool", "gray", "bone", "copper", "pink", "spring", "summer", "autumn",
// "winter", "vga", "lines", "colorcube", "flag", "prism". "vga" cycles its 16 fixed colours,
// "lines" the 7 default line colours. Unknown names throw calvian::Error.
std::vector<Rgb> colormap(std::string_view name, std::size_t m);

}  // namespace calvian::num
