#pragma once

#include <array>
#include <span>

#include "editor/xy_data.h"

namespace calvian::editor {

// The local frame of the segment A-B: origin `centro` = A; `fi` = the counter-clockwise angle
// from the drawing's +Y direction to A->B, in [0, 2*pi) (below 1e-6 exactly 0; NaN when A = B).
// In the frame A = (0, 0), B = (0, length) and local X > 0 is the right-hand side.
struct SegmentFrame {
  std::array<double, 2> centro{0, 0};
  double fi = 0;
};

// The frame of the segment from vertex 1 to vertex 2 of (xAB, yAB); further vertices are
// ignored. Fewer than two vertices throw.
SegmentFrame centroAngulo(std::span<const double> xAB, std::span<const double> yAB);

// Drawing coordinates to frame coordinates: translate by -centro, then rotate by
// T(fi) = [cos fi, sin fi; -sin fi, cos fi]. x and y must have the same element count.
XYData rototrasladar(const std::array<double, 2>& centro, double fi, std::span<const double> x,
                     std::span<const double> y);

// Rotates by T(fi), then translates by +centro. Called with -fi it undoes rototrasladar.
XYData antirototrasladar(const std::array<double, 2>& centro, double fi, std::span<const double> xA,
                         std::span<const double> yA);

}  // namespace calvian::editor
