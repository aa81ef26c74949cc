#pragma once

// An uneven surveyed site of 300 m by 200 m for drop and bubble paths: ground tilting to the
// east, a closed hollow, a knoll, a valley that winds across and a ripple, surveyed at irregular
// places with the corners and one shot taken twice; and the steepest path over a surface, for
// comparison with the paths the program traces.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "calc/drop_path.h"

namespace calvian::test {

inline double unevenGround(double x, double y) {
  const double hollow = -14 * std::exp(-(std::pow(x - 92, 2) + 1.4 * std::pow(y - 118, 2)) / 2200);
  const double knoll = 11 * std::exp(-(std::pow(x - 215, 2) + 0.7 * std::pow(y - 62, 2)) / 1600);
  const double valley = -6 * std::exp(-std::pow(y - 52 - 18 * std::sin(x / 47), 2) / 260);
  return 131.6 + 0.035 * x - 0.012 * y + hollow + knoll + valley + 0.9 * std::sin(x / 23 + y / 31);
}

// The shots (x, y, z), plan positions relative to the site's corner.
inline std::vector<std::array<double, 3>> unevenSurvey() {
  std::mt19937 rng(1907);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::array<double, 3>> shots;
  const auto shot = [&shots](double x, double y) { shots.push_back({x, y, unevenGround(x, y)}); };
  for (int i = 0; i < 260; ++i) {
    const double y = 1.5 + 197 * u(rng);
    shot(2 + 296 * u(rng), y);
  }
  for (const auto& [x, y] : {std::pair{0.4, 0.7}, {299.2, 0.2}, {299.7, 199.1}, {0.2, 199.6}})
    shot(x, y);
  shot(140.25, 77.5);
  shot(140.25, 77.5);
  return shots;
}

// The distance from (x, y) to the nearest edge line of a convex hull, negative outside.
inline double inset(const calc::Ring& hull, double x, double y) {
  double d = INFINITY;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const std::size_t j = (i + 1) % hull.size();
    const double dx = hull.x[j] - hull.x[i], dy = hull.y[j] - hull.y[i];
    d = std::min(d, (dx * (y - hull.y[i]) - dy * (x - hull.x[i])) / std::hypot(dx, dy));
  }
  return d;
}

struct SteepestEnd {
  double x, y;
  bool border;
};

// The steepest descent (ascent) followed with short steps that halve until they go down (up)
// and grow again after, to where no step of a thousandth of h does, or to the border.
inline SteepestEnd steepestEnd(const calc::DropSurface& s, const calc::Ring& hull, bool down,
                               double x, double y, double h) {
  double z = s.height(x, y), step = h / 8;
  for (int k = 0; k < 400000 && step > 1e-3 * h; ++k) {
    const auto g = s.gradient(x, y);
    const double n = std::hypot(g[0], g[1]), sign = down ? -1 : 1;
    if (!(n > 0)) break;
    const double nx = x + sign * step * g[0] / n, ny = y + sign * step * g[1] / n;
    const double nz = s.height(nx, ny);
    if (down ? nz < z : nz > z) {
      if (inset(hull, nx, ny) < 0) return {nx, ny, true};
      x = nx, y = ny, z = nz, step = std::min(2 * step, h / 8);
    } else {
      step /= 2;
    }
  }
  return {x, y, false};
}

}  // namespace calvian::test
