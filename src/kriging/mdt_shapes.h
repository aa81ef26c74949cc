#pragma once

#include <vector>

// The shapes the terrain model is made of, without the grid's numerics.
namespace calvian::terrain {

// A closed ring (whether or not it repeats its first vertex).
struct Ring {
  std::vector<double> x, y;
};

// What the reference grid is made of: nothing (zeros), a level, or the linear surface through a
// layer's points (the nearest point's height where the surface does not reach).
struct MdtReference {
  enum Kind { None, Level, Surface } kind = None;
  double level = 0;
  std::vector<double> x, y, z;
};

}  // namespace calvian::terrain
