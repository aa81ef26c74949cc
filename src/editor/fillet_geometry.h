#pragma once

#include <array>
#include <optional>
#include <vector>

// The fillet of two lines by a circular arc of given radius, built in the frame of the first
// line's first segment (origin at its first vertex, +y towards its second, +x to the right).
namespace calvian::editor {

struct Fillet {
  int centre = 0;                     // 1..4: which of the four candidate centres was chosen
  std::array<double, 2> centrePoint;  // in drawing coordinates
  int firstIndex = 0;                 // the vertex (0 or 1) of the first segment moved to T1
  std::array<double, 2> t1;
  int secondIndex = 0;  // the vertex (0 or 1) of the second segment moved to T2
  std::array<double, 2> t2;
  std::vector<double> x, y;   // the arc points, in drawing coordinates
  bool startsAtFirst = true;  // the arc runs from T1 to T2
};

// Segments p1-p2 (first line) and p3-p4 (second line); `press` picks the corner's side. Nothing
// when the segments are parallel (or either has no plan length): no circle touches both.
std::optional<Fillet> filletOf(std::array<double, 2> p1, std::array<double, 2> p2,
                               std::array<double, 2> p3, std::array<double, 2> p4,
                               std::array<double, 2> press, double radius);

// Heights along the arc, linear over its points from the height at T1 to the height at T2 (in
// the arc's own order).
std::vector<double> arcHeights(const Fillet& f, double zFirst, double zSecond);

}  // namespace calvian::editor
