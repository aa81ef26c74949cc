#pragma once

// The largest marker size, line width and font size (in points) that the style dialogs offer:
// their "bigger" buttons stop there, and a saved drawing that holds more has it reset to the
// default when it is opened (a marker of thousands of points would freeze every paint).
namespace calvian::hg {

inline constexpr double kLargestMarkerSize = 500;
inline constexpr double kLargestLineWidth = 100;
inline constexpr double kLargestFontSize = 1000;

}  // namespace calvian::hg
