#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/value/value.h"

// The pieces of a contour matrix: two rows, each piece a header column [level; n] followed by
// its n point columns [x; y]. An N x 2 matrix is read as its transpose.
namespace calvian::contours {

struct ContourPiece {
  double level = 0;
  std::size_t header = 0;  // column of the header, from 0
  std::vector<double> x, y;
};

// Throws Error("First input must be a valid contour description matrix.") for a matrix whose
// both sides exceed 2, or whose headers run past its end.
std::vector<ContourPiece> contourPieces(const val::Value& cs);

// The level texts of all pieces, in piece order, as num2str writes the column of levels: every
// row as wide as the widest, right-aligned with blanks.
std::vector<std::string> getlabels(const val::Value& cs);

}  // namespace calvian::contours
