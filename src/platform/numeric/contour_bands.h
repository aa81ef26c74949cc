#pragma once

#include <span>
#include <vector>

// Filled contour bands of a grid: for each pair of consecutive levels, the part of the grid whose
// value lies between them, as polygons.
//
//   const ContourBands bands = contourBands(x, y, z, {800, 805, 810});
//   const Band& low = bands.bands[0];  // 800 <= z < 805, low.polygons() pieces
namespace calvian::num {

// The part of the grid with lower <= z < upper (the last band also takes z == upper), as convex
// polygons, counter-clockwise and not closed (the first vertex is not repeated), stored one after
// another: polygon k has the vertices starts[k] to starts[k + 1] - 1.
struct Band {
  double lower = 0, upper = 0;
  std::vector<double> x, y;
  std::vector<std::size_t> starts{0};
  std::size_t polygons() const { return starts.size() - 1; }
  double area() const;
};

struct ContourBands {
  std::vector<Band> bands;  // one per pair of consecutive levels, ascending
};

// The bands of the grid z between the given levels. z is row-major with y.size() rows and
// x.size() columns: z[i * x.size() + j] is the value at (x[j], y[i]). Each grid cell is taken
// as linear along its edges: its part of a band is the cell clipped at the two levels, whose
// vertices are the cell corners inside the band and the points where the edges cross a level.
// Runs of whole cells of one band along a row come as one rectangle. Cells with a NaN corner belong
// to no band. Levels are sorted and NaN levels ignored; fewer than two levels give no bands.
ContourBands contourBands(std::span<const double> x, std::span<const double> y,
                          std::span<const double> z, std::vector<double> levels);

}  // namespace calvian::num
