#pragma once

#include <cstddef>
#include <string_view>

#include "platform/value/value.h"

namespace calvian {

// A colour map as the Colormap property takes it: m rows of red, green, blue.
val::Value colormapValue(std::string_view name, std::size_t m);

}  // namespace calvian
