/*
 * Splits a contour matrix into its pieces by walking from header to header, each header's count
 * telling where the next one stands. A malformed matrix throws, while an empty one gives no
 * pieces.
 */
#include "contours/contour_pieces.h"

#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::contours {

using val::Value;

namespace {

[[noreturn]] void notAContourMatrix() {
  throw Error("First input must be a valid contour description matrix.");
}

}  // namespace

std::vector<ContourPiece> contourPieces(const Value& cs) {
  std::vector<ContourPiece> pieces;
  if (cs.isEmpty()) return pieces;
  if (!cs.isNumeric() || (cs.rows() > 2 && cs.cols() > 2)) notAContourMatrix();
  // A 2 x 2 matrix is read as it stands; only other N x 2 matrices are turned.
  const bool transposed = cs.rows() != 2 && cs.cols() == 2;
  if (!transposed && cs.rows() != 2) notAContourMatrix();
  const std::size_t columns = transposed ? cs.rows() : cs.cols();
  auto at = [&](std::size_t row, std::size_t col) {
    return transposed ? cs.number(col, row) : cs.number(row, col);
  };
  for (std::size_t ii = 0; ii < columns;) {
    const double count = at(1, ii);
    // Written as !(count >= 0) so that NaN fails too. A header at column 0 with 3 points needs 4
    // columns: with only 3, 0 + 3 >= 3 refuses it.
    if (!(count >= 0) || count != static_cast<double>(static_cast<std::size_t>(count)) ||
        ii + static_cast<std::size_t>(count) >= columns)
      notAContourMatrix();
    ContourPiece p;
    p.level = at(0, ii);
    p.header = ii;
    const auto n = static_cast<std::size_t>(count);
    p.x.reserve(n);
    p.y.reserve(n);
    for (std::size_t j = 1; j <= n; ++j) {
      p.x.push_back(at(0, ii + j));
      p.y.push_back(at(1, ii + j));
    }
    pieces.push_back(std::move(p));
    // The extra 1 steps over the header, so a piece without points still advances.
    ii += n + 1;
  }
  return pieces;
}

std::vector<std::string> getlabels(const Value& cs) {
  std::vector<double> levels;
  for (const ContourPiece& p : contourPieces(cs)) levels.push_back(p.level);
  if (levels.empty()) return {};
  return val::num2str(Value::column(levels)).textLines();
}

}  // namespace calvian::contours
