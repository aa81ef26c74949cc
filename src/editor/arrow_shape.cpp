/*
 * Computes an arrow's vertices by scaling both ends to normalised axes coordinates, placing the
 * head strokes there and scaling them back to data.
 */
#include "editor/arrow_shape.h"

#include <algorithm>
#include <cmath>

#include "editor/plane_constants.h"
#include "platform/value/error.h"

namespace calvian::editor {

XYData arrowShape(const std::array<double, 2>& tail, const std::array<double, 2>& head,
                  const AxesLimits& limits, double aspect, std::optional<double> headsize) {
  // This is 162 degrees, so each stroke lies 18 degrees off the shaft.
  constexpr double kHeadAngle = 0.9 * kPi;
  const auto stail = ptscale(tail, limits);
  const auto shead = ptscale(head, limits);
  const double dx = shead[0] - stail[0], dy = shead[1] - stail[1];
  // An arrow reaching far beyond a deep zoom's view would get strokes longer than the axes box:
  // they stop at the box's size.
  const double size = headsize.value_or(std::min(1.0, 0.05 * std::sqrt(dx * dx + dy * dy)));
  if (size < 0 || size > 1) throw Error("  ARROW: arrowhead size must be expressed as proportion");

  // With limits 0 to 10 and aspect 1, an arrow from (0,0) to (10,0) has size 0.05 and stroke ends
  // near (9.52, 0.15) and (9.52, -0.15).
  const double theta = std::atan2(dy, dx);
  const auto strokeEnd = [&](double turn) {
    const double t = theta + turn;
    return ptscale({shead[0] + size * std::cos(t) / aspect, shead[1] + size * std::sin(t)}, limits,
                   true);
  };
  const auto end1 = strokeEnd(kHeadAngle);
  const auto end2 = strokeEnd(-kHeadAngle);
  // The head is repeated so that one continuous line draws both strokes.
  return {{tail[0], head[0], end1[0], head[0], end2[0]},
          {tail[1], head[1], end1[1], head[1], end2[1]}};
}

double arrowAspect(const std::array<double, 4>& position) {
  return (position[3] - position[1]) / (position[2] - position[0]);
}

}  // namespace calvian::editor
