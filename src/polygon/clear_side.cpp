#include "polygon/clear_side.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

// Box, length and enclosed area of a ring of finite vertices, the closing edge from the last
// vertex back to the first included.
struct RingShape {
  double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
  double perimeter = 0, area = 0;
};

std::optional<RingShape> shapeOf(const Contour& c) {
  const std::size_t n = c.size();
  if (n == 0 || c.y.size() != n) return std::nullopt;
  RingShape s;
  double twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = c.x[i], y = c.y[i];
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    s.xlo = std::min(s.xlo, x);
    s.xhi = std::max(s.xhi, x);
    s.ylo = std::min(s.ylo, y);
    s.yhi = std::max(s.yhi, y);
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    s.perimeter += std::fabs(c.x[j] - x) + std::fabs(c.y[j] - y);
    twiceArea += (x - c.x[0]) * (c.y[j] - c.y[0]) - (c.x[j] - c.x[0]) * (y - c.y[0]);
  }
  s.area = std::fabs(twiceArea) / 2;
  return s;
}

}  // namespace

std::optional<Side> clearSide(const Contour& a, const Contour& b) {
  const std::optional<RingShape> sa = shapeOf(a), sb = shapeOf(b);
  if (!sa || !sb || b.size() < 3) return std::nullopt;
  // Cleaning merges coordinates along chains of tolerance steps and drops vertices where edges
  // turn by less than the tolerance, which over a chain of such vertices moves an edge by at most
  // the ring's length times its vertex count times the tolerance. The margin covers both rings
  // many times over, and the tolerances of the crossing and inside tests besides.
  const double count = static_cast<double>(a.size() + b.size() + 8);
  const double scale =
      std::max({std::fabs(sa->xlo), std::fabs(sa->xhi), std::fabs(sa->ylo), std::fabs(sa->yhi),
                std::fabs(sb->xlo), std::fabs(sb->xhi), std::fabs(sb->ylo), std::fabs(sb->yhi)});
  const double margin =
      4 * kCoarseTol * count * (1 + sa->perimeter + sb->perimeter) + 64 * kEps * scale;
  // A ring whose edges all run within the tolerance of one direction would clean away to nothing;
  // such a ring encloses next to no area for its length.
  if (!(sb->area > 1e-6 * sb->perimeter * sb->perimeter)) return std::nullopt;

  const double xlo = sa->xlo - margin, xhi = sa->xhi + margin;
  const double ylo = sa->ylo - margin, yhi = sa->yhi + margin;
  const double px = a.x[0], py = a.y[0];
  const std::size_t n = b.size();
  bool inside = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    const double exlo = std::min(b.x[i], b.x[j]), exhi = std::max(b.x[i], b.x[j]);
    const double eylo = std::min(b.y[i], b.y[j]), eyhi = std::max(b.y[i], b.y[j]);
    if (exlo <= xhi && exhi >= xlo && eylo <= yhi && eyhi >= ylo) return std::nullopt;
    // An edge that straddles the point's height lies wholly to one side of the box: the ray
    // towards +x crosses it when it lies to the right.
    if ((b.y[i] > py) != (b.y[j] > py) && exlo > px) inside = !inside;
  }
  return inside ? Side::Inside : Side::Outside;
}

}  // namespace calvian::polygon
