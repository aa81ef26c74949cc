#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/value/value.h"

namespace calvian::hg {

using Rgb = std::array<double, 3>;

// The colour of a letter or name: 'y' 'm' 'c' 'r' 'g' 'b' 'w' 'k' and 'yellow' 'magenta' 'cyan'
// 'red' 'green' 'blue' 'white' 'black' (case-insensitive); nullopt for anything else.
std::optional<Rgb> colorFromName(std::string_view name);

// A colour value as stored: an RGB triple when the value is one; nullopt when it holds a word
// ('none', 'flat', ...).
std::optional<Rgb> rgbOf(const val::Value& stored);

val::Value rgbValue(const Rgb& rgb);

}  // namespace calvian::hg
