#pragma once

#include <array>
#include <string>

#include "state/digitos.h"

// The number display formats derived from imported points: each coordinate is shown with as
// many decimals as the file wrote it with, wide enough for the extent of the drawing.
namespace calvian::exchange {

// "%<W>.<d>f" with W = d + the number of integer digits of `reference` (|reference| < 1 counts
// one digit): the format shows every value up to `reference` with d decimals.
std::string fixedFormat(int decimals, double reference);

struct ImportedPrecision {
  int xDecimals = 0, yDecimals = 0, zDecimals = 0;
  std::array<double, 2> rangoX{0, 0}, rangoY{0, 0};  // the drawing extent after the import
  double minZ = 0, maxZ = 0;                         // of the imported heights
};

// The record `digitos` after an import: X, Y, Z factors 10^decimals with their formats for the
// largest coordinate of the extent (Z: of the imported heights); E the height factor and format
// for the spread of the heights; D the finer of X and Y for the largest coordinate of either
// extent; A and P the fixed 100 with "%5.2fº" and "%5.2f%%".
Digitos numberFormats(const ImportedPrecision& p);

}  // namespace calvian::exchange
