#include "polygon/polyinit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "polygon/inpolygonerr.h"
#include "polygon/polyxpoly.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kFineTol;

// Rings with this many vertices or fewer are worked on in lists on the stack.
constexpr std::size_t kOnStack = 64;

bool sameVertices(const Contour& c1, const Contour& c2) {
  if (c1.size() != c2.size()) return false;
  if (c1.empty()) return true;
  // Rings of many vertices mostly differ at once: the first vertex is looked up by a scan before
  // the others are sorted.
  bool firstFound = false;
  for (std::size_t i = 0; i < c2.size() && !firstFound; ++i) {
    firstFound = c2.x[i] == c1.x[0] && c2.y[i] == c1.y[0];
  }
  if (!firstFound) return false;
  using Point = std::pair<double, double>;  // with -0 taken as 0
  std::array<Point, kOnStack> onStack;
  std::vector<Point> onHeap(c2.size() <= kOnStack ? 0 : c2.size());
  const std::span<Point> vertices =
      c2.size() <= kOnStack ? std::span(onStack).first(c2.size()) : std::span(onHeap);
  for (std::size_t i = 0; i < c2.size(); ++i) vertices[i] = {c2.x[i] + 0.0, c2.y[i] + 0.0};
  std::sort(vertices.begin(), vertices.end());
  for (std::size_t i = 0; i < c1.size(); ++i) {
    const Point v{c1.x[i] + 0.0, c1.y[i] + 0.0};
    if (!std::binary_search(vertices.begin(), vertices.end(), v)) return false;
  }
  return true;
}

// Rings whose boxes lie further apart than every tolerance can bridge cannot touch.
bool farApart(const Contour& c1, const Contour& c2) {
  if (c1.empty() || c2.empty()) return false;
  auto [x1lo, x1hi] = std::minmax_element(c1.x.begin(), c1.x.end());
  auto [y1lo, y1hi] = std::minmax_element(c1.y.begin(), c1.y.end());
  auto [x2lo, x2hi] = std::minmax_element(c2.x.begin(), c2.x.end());
  auto [y2lo, y2hi] = std::minmax_element(c2.y.begin(), c2.y.end());
  const double scale =
      std::max({std::fabs(*x1lo), std::fabs(*x1hi), std::fabs(*y1lo), std::fabs(*y1hi),
                std::fabs(*x2lo), std::fabs(*x2hi), std::fabs(*y2lo), std::fabs(*y2hi)});
  const double gap = 4.0 * kCoarseTol + 16.0 * kEps * scale;
  return *x1lo - *x2hi > gap || *x2lo - *x1hi > gap || *y1lo - *y2hi > gap || *y2lo - *y1hi > gap;
}

Relation relationOf(const Contour& c, const Contour& other,
                    const std::function<std::size_t()>& crossingCount) {
  const PolygonLocator ring(other.x, other.y);
  std::size_t ni = 0, no = 0, nb = 0;
  const std::size_t np = c.size() > 0 ? c.size() - 1 : 0;
  // The vertices one by one: a vertex inside and one outside, or two on the boundary, settle
  // that the ring is neither in nor out, whatever the others are. The answer depends only on the
  // counts, so the vertices are taken spread over the ring first (every `stride`-th), then the
  // others: rings that cross each other show a vertex inside and one outside early.
  const std::size_t first = c.size() - np;
  const std::size_t stride = np > 256 ? np / 64 : 1;
  for (int pass = 0; pass < (stride > 1 ? 2 : 1); ++pass) {
    for (std::size_t j = 0; j < np; ++j) {
      if (stride > 1 && (j % stride == 0) != (pass == 0)) continue;
      const std::size_t k = first + j;
      const double side = inpolygonerr(c.x[k], c.y[k], ring, kErr);
      if (side == 1.0) {
        ++ni;
      } else if (side == 0.0) {
        ++no;
      } else {
        ++nb;
      }
      if ((ni > 0 && no > 0) || nb > 1) return Relation::Neither;
    }
  }
  if (ni == np || (nb == 1 && ni + 1 == np)) return Relation::In;
  if (no == np || (nb == 1 && no + 1 == np)) {
    return crossingCount() <= 1 ? Relation::Out : Relation::Neither;
  }
  return Relation::Neither;
}

}  // namespace

std::pair<Relation, Relation> polyinit(const Contour& c1, const Contour& c2) {
  if (sameVertices(c1, c2)) return {Relation::In, Relation::In};
  if (farApart(c1, c2)) return {Relation::Out, Relation::Out};
  std::optional<std::size_t> count;
  auto crossingCount = [&]() -> std::size_t {
    if (!count) count = polyxpoly(c1, c2, CrossingOption::Unique).size();
    return *count;
  };
  return {relationOf(c1, c2, crossingCount), relationOf(c2, c1, crossingCount)};
}

}  // namespace calvian::polygon
