#pragma once

namespace calvian::polygon {

// The spacing of doubles at 1.0.
inline constexpr double kEps = 0x1p-52;

// Absolute tolerances of the boolean machinery (exact multiples of kEps). The coarse one merges
// coordinates, computes and filters crossings and snaps one contour onto the other; the fine one
// classifies vertices against the other contour, chooses start vertices, inserts crossings and
// removes duplicate crossings.
inline constexpr double kCoarseTol = 1e5 * kEps;
inline constexpr double kFineTol = 1e4 * kEps;

}  // namespace calvian::polygon
