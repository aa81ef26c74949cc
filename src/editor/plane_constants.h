#pragma once

#include <limits>
#include <numbers>

namespace calvian::editor {

// The plane-geometry functions treat the spacing of doubles at 1 as an absolute zero for lengths,
// cross products and determinants.
inline constexpr double kEps = std::numeric_limits<double>::epsilon();
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace calvian::editor
