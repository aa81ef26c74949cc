#pragma once

#include <cstddef>
#include <vector>

#include "calc/model_area.h"

namespace calvian::calc {

// A regular grid of square cells: nodes (x[j], y[i]). Values on it are kept row-major, one row
// per y value: value(i, j) at index i * x.size() + j.
struct Grid {
  std::vector<double> x, y;
  double step = 0;
  std::size_t nodes() const { return x.size() * y.size(); }
};

// The side of the square cells that lay `across` cells over the shorter side of a box; for a box
// more than `mostAspect` times longer than its shorter side, the larger cells that give it as
// many as a box `mostAspect` times longer than high takes (mostAspect · across²). 0 for a box
// with no extent.
double cellSide(const Bounds& box, double across, double mostAspect);

// The grid of a box at a detail: `detail` cells across the shorter side, square cells, nodes
// from the lower-left corner by the step up to and covering the far sides. The nodes are those
// of the colon rule xmin:step:xmax that the terrain window uses, with one more node on a side
// the steps do not reach exactly. Throws calvian::Error for a detail that is not a positive
// number and for a grid of more than 2.5e7 nodes.
Grid gridRule(const Bounds& box, double detail);

// The grid of a box at a detail, with no more cells than a box `mostAspect` times longer than
// high takes at that detail (mostAspect · detail²): a box whose sides differ by more (the box of
// a survey with one stray coordinate, a digit left out, is hundreds of kilometres long and a few
// metres high) gets the larger square cells that give it that many. Any other box gets the grid
// of gridRule(box, detail).
Grid gridRule(const Bounds& box, double detail, double mostAspect);

}  // namespace calvian::calc
