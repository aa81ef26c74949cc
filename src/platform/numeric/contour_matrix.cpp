/*
 * Walks the matrix from header to header, checking each point count against the columns left
 * before copying that many points into a piece.
 */
#include "platform/numeric/contour_matrix.h"

#include <cmath>
#include <string>

#include "platform/value/error.h"

namespace calvian::num {

std::vector<ContourPiece> contourPieces(const ContourMatrix& matrix) {
  std::vector<ContourPiece> pieces;
  std::size_t col = 0;
  while (col < matrix.columns()) {
    const double count = matrix.second[col];
    // The negated comparison also rejects NaN, and the checks must come before the cast to an
    // integer. A count equal to the columns left is accepted.
    if (!(count >= 0) || count != std::floor(count) ||
        count > static_cast<double>(matrix.columns() - col - 1)) {
      throw Error("contour matrix: the header at column " + std::to_string(col + 1) +
                  " does not fit the matrix");
    }
    ContourPiece piece;
    piece.level = matrix.first[col];
    const std::size_t n = static_cast<std::size_t>(count);
    piece.x.assign(matrix.first.begin() + col + 1, matrix.first.begin() + col + 1 + n);
    piece.y.assign(matrix.second.begin() + col + 1, matrix.second.begin() + col + 1 + n);
    pieces.push_back(std::move(piece));
    // Skips the header and its points: a header at column 0 with 3 points puts the next at 4.
    col += n + 1;
  }
  return pieces;
}

}  // namespace calvian::num
