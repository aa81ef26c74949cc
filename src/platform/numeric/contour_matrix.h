#pragma once

#include <cstddef>
#include <vector>

namespace calvian::num {

// Contour lines in the runtime's 2 x N contour-matrix layout: for each piece a header column
// [level; n] followed by its n point columns [x; y]. A closed piece repeats its first point at
// the end. The two rows are kept as two vectors of equal length.
struct ContourMatrix {
  std::vector<double> first;   // level in a header column, x in a point column
  std::vector<double> second;  // point count in a header column, y in a point column

  std::size_t columns() const { return first.size(); }
  bool empty() const { return first.empty(); }
};

// One piece of a contour matrix.
struct ContourPiece {
  double level = 0;
  std::vector<double> x, y;
  bool closed() const { return x.size() > 2 && x.front() == x.back() && y.front() == y.back(); }
};

// Splits a contour matrix into its pieces, in order. Throws calvian::Error when a header's count
// does not fit in the matrix.
std::vector<ContourPiece> contourPieces(const ContourMatrix& matrix);

}  // namespace calvian::num
