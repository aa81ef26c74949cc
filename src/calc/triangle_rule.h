#pragma once

#include <array>
#include <vector>

namespace calvian::calc {

// One point of a quadrature rule on a triangle: barycentric coordinates and a weight. The
// weights of a rule sum to one, so a rule applied to a triangle multiplies them by its area.
struct TrianglePoint {
  std::array<double, 3> barycentric;
  double weight;
};

// A symmetric rule that integrates every polynomial of its degree exactly over a triangle.
struct TriangleRule {
  int degree = 1;
  std::vector<TrianglePoint> points;
};

// The degree actually used for a requested order: 1, 2, 5 or 7, an order between them taking
// the next higher one and anything above 7 taking 7.
int supportedOrder(double requested);

// The rule of a supported degree: 1, 3, 7 and 13 points for degrees 1, 2, 5 and 7. Throws
// calvian::Error for any other degree.
const TriangleRule& triangleRule(int degree);

}  // namespace calvian::calc
