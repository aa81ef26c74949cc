/*
 * Samples the grid's gradient at the centres of square lattice cells, laid out from the lower left
 * corner of the area's box, and turns each sample into polylines. It takes two passes because
 * every arrow length is relative to the steepest slope: the first collects the usable nodes and
 * that maximum, the second draws them. All drawing goes through addPiece, which keeps the pieces
 * in each list apart.
 */
#include "calc/slope_arrows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAcross = 15, kLongest = 0.8, kBarb = 0.3, kBarbAngle = 25, kFlat = 0.01;
// Half the width of a cross as a fraction of the lattice spacing, so a cross spans a fifth of it.
constexpr double kCross = 0.1;

// Position of t on the axis as a cell index and the fraction across that cell.
std::pair<std::size_t, double> cellOf(const std::vector<double>& axis, double t) {
  if (axis.size() < 2) return {0, 0};
  auto it = std::upper_bound(axis.begin(), axis.end(), t);
  // With axis 0, 10, 20 and t = 20 the search gives 2; the cap below brings it to cell 1 with
  // fraction 1, so axis[k + 1] exists.
  std::size_t k = std::size_t(std::max<std::ptrdiff_t>(it - axis.begin() - 1, 0));
  k = std::min(k, axis.size() - 2);
  return {k, std::clamp((t - axis[k]) / (axis[k + 1] - axis[k]), 0.0, 1.0)};
}

double bilinear(const Grid& grid, const std::vector<double>& v, double x, double y) {
  const std::size_t nx = grid.x.size();
  const auto [j, u] = cellOf(grid.x, x);
  const auto [i, w] = cellOf(grid.y, y);
  const std::size_t j1 = std::min(j + 1, nx - 1), i1 = std::min(i + 1, grid.y.size() - 1);
  // A NaN at one of the four corners makes the result NaN, even at weight 0, and slopeArrows then
  // drops the node.
  const double a = v[i * nx + j], b = v[i * nx + j1], c = v[i1 * nx + j], d = v[i1 * nx + j1];
  return (1 - w) * ((1 - u) * a + u * b) + w * ((1 - u) * c + u * d);
}

void addPiece(std::vector<double>& record, std::initializer_list<std::pair<double, double>> pts) {
  if (!record.empty()) {
    record.push_back(kNaN);
    record.push_back(kNaN);
  }
  for (const auto& [x, y] : pts) {
    record.push_back(x);
    record.push_back(y);
  }
}

struct Node {
  double x, y, gx, gy, slope;
};

}  // namespace

SlopeArrows slopeArrows(const ModelArea& area, const Grid& grid, const GridGradient& gradient,
                        double mostAspect) {
  SlopeArrows arrows;
  if (area.empty() || grid.x.empty() || grid.y.empty()) return arrows;
  const Bounds& box = area.bounds();
  const double spacing = cellSide(box, kAcross, mostAspect);
  if (!(spacing > 0)) return arrows;
  std::vector<Node> nodes;
  double steepest = 0;
  const auto count = [spacing](double span) {
    // Rounding to nearest keeps the last centre inside the box: a span of 100 at spacing 6 gives
    // 17 nodes, the last at 16.5 · 6 = 99.
    return std::size_t(std::floor(span / spacing + 0.5));
  };
  for (std::size_t i = 0; i < count(box.height()); ++i)
    for (std::size_t j = 0; j < count(box.width()); ++j) {
      const double x = box.xmin + (double(j) + 0.5) * spacing;
      const double y = box.ymin + (double(i) + 0.5) * spacing;
      if (!area.contains(x, y)) continue;
      const double gx = bilinear(grid, gradient.gx, x, y), gy = bilinear(grid, gradient.gy, x, y);
      if (std::isnan(gx) || std::isnan(gy)) continue;
      nodes.push_back({x, y, gx, gy, std::hypot(gx, gy)});
      steepest = std::max(steepest, nodes.back().slope);
    }

  const double barb = kBarbAngle * std::numbers::pi / 180;
  for (const Node& n : nodes) {
    // On a level surface every slope equals the threshold 0, so the second test is what sends
    // those nodes to the cross and keeps zero out of the divisions below.
    if (!(n.slope >= kFlat * steepest) || steepest == 0) {
      const double c = kCross * spacing;
      addPiece(arrows.markers, {{n.x - c, n.y}, {n.x + c, n.y}});
      addPiece(arrows.markers, {{n.x, n.y - c}, {n.x, n.y + c}});
      continue;
    }
    const double length = kLongest * spacing * n.slope / steepest;
    const double dx = -n.gx / n.slope, dy = -n.gy / n.slope;  // downslope unit vector
    const double tx = n.x + length * dx, ty = n.y + length * dy;
    addPiece(arrows.bodies, {{n.x, n.y}, {tx, ty}});
    const double b = kBarb * length, c = std::cos(barb), s = std::sin(barb);
    // The barbs point back from the tip, turned by ±25° from the reversed direction.
    const double bx = -dx, by = -dy;
    addPiece(arrows.heads, {{tx + b * (c * bx - s * by), ty + b * (s * bx + c * by)},
                            {tx, ty},
                            {tx + b * (c * bx + s * by), ty + b * (-s * bx + c * by)}});
  }
  return arrows;
}

}  // namespace calvian::calc
