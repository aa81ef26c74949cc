/*
 * Chooses a square cell size for a box and lays out the node coordinates along both axes. The node
 * count is estimated and checked before the axes are built, so an excessive detail fails without
 * allocating them.
 */
#include "calc/grid_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::calc {

namespace {

constexpr double kMostNodes = 2.5e7;

// Steps needed to reach the far side; a side that the steps reach to rounding counts as reached.
double stepsAcross(double span, double step) {
  const double steps = span / step;
  // With a span of 10.000000001 steps the result is 10, with 10.2 it is 11. At least one step is
  // returned, so a very flat box still gets a cell.
  return std::max(1.0, std::ceil(steps - 1e-9 * std::max(1.0, steps)));
}

std::vector<double> axis(double from, double span, double step) {
  const double steps = stepsAcross(span, step);
  // The shorter side, and any side the steps divide, ends exactly on the box.
  const double reach = steps * step;
  const double end = std::fabs(reach - span) <= 1e-9 * span ? from + span : from + reach;
  return val::colon(from, step, end);
}

}  // namespace

double cellSide(const Bounds& box, double across, double mostAspect) {
  const double shorter = std::min(box.width(), box.height());
  if (!(shorter > 0)) return 0;
  const double longer = std::max(box.width(), box.height());
  if (longer > mostAspect * shorter)
    return std::sqrt(box.width() * box.height() / mostAspect) / across;
  return shorter / across;
}

Grid gridRule(const Bounds& box, double detail) {
  return gridRule(box, detail, std::numeric_limits<double>::infinity());
}

Grid gridRule(const Bounds& box, double detail, double mostAspect) {
  if (!(detail > 0) || !std::isfinite(detail))
    throw Error("the grid detail must be a positive number");
  if (!(std::min(box.width(), box.height()) > 0))
    throw Error("the model area has no extent to lay a grid on");
  Grid grid;
  grid.step = cellSide(box, detail, mostAspect);
  const double nodes =
      (stepsAcross(box.width(), grid.step) + 1) * (stepsAcross(box.height(), grid.step) + 1);
  // Counted in double, so a huge grid cannot overflow an integer; the negated tests also reject
  // NaN.
  if (!(nodes <= kMostNodes) || !(grid.step > 0))
    throw Error("the grid detail " + val::num2str(detail) + " asks for too many grid nodes");
  grid.x = axis(box.xmin, box.width(), grid.step);
  grid.y = axis(box.ymin, box.height(), grid.step);
  return grid;
}

}  // namespace calvian::calc
