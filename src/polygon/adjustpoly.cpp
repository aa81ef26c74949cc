/*
 * Finds, for each ring, a start point off the other's boundary, trying vertices first and then
 * edge midpoints; inpolygonerr marks a boundary point with 0.5. AdjustedPair keeps the rotated
 * copies, and adjustpoly copies both rings out of a temporary pair.
 */
#include "polygon/adjustpoly.h"

#include <cstddef>
#include <optional>

#include "platform/value/error.h"
#include "polygon/inpolygonerr.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kFineTol;

// The ring rotated to start off the other's boundary; none when it starts there already.
std::optional<Contour> startOffBoundary(const Contour& c, const Contour& other) {
  const std::size_t n = c.size();
  if (n < 2) return std::nullopt;
  const PolygonLocator ring(other.x, other.y);
  auto onBoundary = [&](double x, double y) { return inpolygonerr(x, y, ring, kErr) == 0.5; };
  if (!onBoundary(c.x[0], c.y[0])) return std::nullopt;

  // Index n - 1 repeats index 0 in a closed ring, so it is not tested. With k = 2, A B C D A
  // becomes C D A B C; the second range starts at 1 so that A is not doubled.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (onBoundary(c.x[k], c.y[k])) continue;
    Contour r;
    appendRange(r, c, k, n);
    appendRange(r, c, 1, k + 1);
    return r;
  }
  for (std::size_t e = 0; e + 1 < n; ++e) {
    const double mx = c.x[e] + (c.x[e + 1] - c.x[e]) / 2;
    const double my = c.y[e] + (c.y[e + 1] - c.y[e]) / 2;
    if (onBoundary(mx, my)) continue;
    Contour r;
    // With e = 1, A B C A becomes M C A B M.
    appendVertex(r, mx, my);
    appendRange(r, c, e + 1, n - 1);
    appendRange(r, c, 0, e + 1);
    appendVertex(r, mx, my);
    return r;
  }
  throw Error("Polygon boolean operation: a contour lies wholly on the other's boundary");
}

}  // namespace

std::pair<Contour, Contour> adjustpoly(const Contour& c1, const Contour& c2) {
  AdjustedPair p(c1, c2);
  return {p.first(), p.second()};
}

// first() reads a_, so a_ must stay declared before b_.
AdjustedPair::AdjustedPair(const Contour& c1, const Contour& c2)
    : c1_(c1), c2_(c2), a_(startOffBoundary(c1, c2)), b_(startOffBoundary(c2, first())) {}

}  // namespace calvian::polygon
