#pragma once

#include <array>
#include <span>
#include <vector>

namespace calvian::calc {

// A straight line fitted to points and the segment drawn for it.
struct RegressionLine {
  // Unit normal (A, B) and offset C of the line A·x + B·y + C = 0; B > 0, or B = 0 and A > 0.
  double A = 0, B = 1, C = 0;
  // End points of the drawn segment: the extreme projections of the points the line stands for.
  std::array<double, 2> start{}, end{};
};

// The line through (cx, cy) along the unit direction (dx, dy), drawn between the extreme
// projections of the points (x[k], y[k]) for which `use` is true (all when `use` is empty),
// first the end that comes first along (B, -A).
RegressionLine lineThrough(double cx, double cy, double dx, double dy, std::span<const double> x,
                           std::span<const double> y, const std::vector<bool>& use = {});

// Puts the two points themselves, in the order of the line's direction (B, -A), at the ends of
// the segment, instead of their projections, which may differ from them by rounding.
void exactEnds(RegressionLine& line, std::span<const double> x, std::span<const double> y);

// Total least squares: the line through the centroid whose normal is the eigenvector of the
// smallest eigenvalue of the 2 × 2 scatter matrix, drawn between the extreme projections of all
// points. One point (or all at one position) gives a zero-length segment there with the
// horizontal line through it; two points give the segment between them.
RegressionLine totalLeastSquaresLine(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::calc
