#pragma once

#include <array>
#include <functional>
#include <vector>

#include "calc/polygon_blocks.h"

namespace calvian::calc {

// How a path is traced over the surface.
enum class DropAlgorithm {
  Heuristic = 0,   // the lowest of 16 points on a circle of radius h
  FirstOrder = 1,  // explicit Euler steps of length h along the steepest slope
  FourthOrder =
      2,  // classical Runge-Kutta on the unit steepest-slope field, step halved near a stop
};

// Why a path ended.
enum class DropStop {
  PitOrPeak = 1,  // no step, down to h/64, goes further down (up for a bubble)
  LeftHull = 2,   // the path reached the border of the data hull
  Loop = 3,       // it came back within h/2 of a point passed 10 or more steps before
  StepLimit = 4,  // 20 000 steps
};

// The surface a path runs on: heights and the gradient (∂z/∂x, ∂z/∂y).
struct DropSurface {
  std::function<double(double x, double y)> height;
  std::function<std::array<double, 2>(double x, double y)> gradient;
};

struct DropPath {
  std::vector<double> x, y, z;
  DropStop stop = DropStop::PitOrPeak;
};

// The path of a drop (downhill, `downhill` true) or of a bubble (uphill) from (x0, y0), which
// must lie in the hull (a convex ring, counter-clockwise), with step h. A path that leaves the
// hull ends at the point where it crosses the hull's border. Every method halves a step that
// does not go down (up) and tries again, so a path stops only where even a step of h/64 fails:
// at a pit (peak), not on a slope whose full step crosses a valley floor or a ridge.
DropPath dropPath(const DropSurface& surface, const Ring& hull, DropAlgorithm algorithm,
                  bool downhill, double x0, double y0, double h);

}  // namespace calvian::calc
