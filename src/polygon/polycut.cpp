/*
 * Cuts holes into a polygon by walking out along a chain of rings and back again. polycut closes
 * and splits each polygon, and cutPolygon then orders its rings with mindist and stitches them
 * together. The outward and return halves grow in the same loop and are joined at the end.
 */
#include "polygon/polycut.h"

#include <cmath>
#include <limits>
#include <vector>

#include "polygon/closefaces.h"
#include "polygon/extractpoly.h"

namespace calvian::polygon {
namespace {

std::size_t openSize(const Contour& c) {
  return isClosed(c) && c.size() > 1 ? c.size() - 1 : c.size();
}

// Appends vertices [from, to] (inclusive, numbered from 1) of a ring.
void appendInclusive(Contour& dst, const Contour& src, std::size_t from, std::size_t to) {
  if (from >= 1 && to >= from) appendRange(dst, src, from - 1, to);
}

// One polygon with its holes as one ring.
Contour cutPolygon(const ContourList& rings) {
  const std::size_t np = rings.size();
  // Vertex numbers here count from 1, and entry[i] and exit[i] belong to the ring at order[i], not
  // to rings[i].
  std::vector<std::size_t> order{0}, entry(np, 0), exit(np, 0);
  std::vector<std::size_t> pending;
  for (std::size_t k = 0; k < np; ++k) pending.push_back(k);
  for (std::size_t i = 0; i + 1 < np; ++i) {
    std::erase(pending, order[i]);
    const Contour& current = rings[order[i]];
    ClosestPair best;
    std::size_t bestRing = 0;
    bool found = false;
    for (std::size_t candidate : pending) {
      const ClosestPair p = mindist(current, rings[candidate]);
      if (!found || p.dmin < best.dmin) {
        best = p;
        bestRing = candidate;
        found = true;
      }
    }
    order.push_back(bestRing);
    exit[i] = best.i1 + 1;
    entry[i + 1] = best.i2 + 1;
  }
  entry[0] = 1;
  // The last ring is left where it was entered, so the else branch below walks it in full.
  exit[np - 1] = entry[np - 1];

  Contour forward, back;
  for (std::size_t i = 0; i < np; ++i) {
    const Contour& ring = rings[order[i]];
    const std::size_t a = entry[i], b = exit[i], last = ring.size();
    Contour front;
    if (a < b) {
      appendInclusive(forward, ring, a, b);
      appendInclusive(front, ring, b, last);
      // Starts at 2 because vertex 1 repeats the closing vertex just added. With 5 vertices, entry
      // 2 and exit 4, forward takes 2, 3, 4 and front takes 4, 5, 2.
      appendInclusive(front, ring, 2, a);
    } else {
      appendInclusive(forward, ring, a, last);
      appendInclusive(forward, ring, 2, b);
      appendInclusive(front, ring, b, a);
    }
    // The return trip meets the rings in reverse, so this ring's part goes ahead of those already
    // gathered.
    appendRange(front, back, 0, back.size());
    back = std::move(front);
  }
  appendRange(forward, back, 0, back.size());
  return forward;
}

}  // namespace

ClosestPair mindist(const Contour& a, const Contour& b) {
  ClosestPair best;
  // Stays NaN when either ring has no vertices.
  best.dmin = std::numeric_limits<double>::quiet_NaN();
  const std::size_t p = openSize(a), q = openSize(b);
  bool found = false;
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j < q; ++j) {
      const double dx = a.x[i] - b.x[j], dy = a.y[i] - b.y[j];
      const double d = std::sqrt(dx * dx + dy * dy);
      if (!found || d < best.dmin) {
        best = {i, j, d};
        found = true;
      }
    }
  }
  return best;
}

Contour polycut(const PolygonSet& set) {
  Contour out;
  if (set.empty()) return out;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Contour& polygon : closefaces(set)) {
    const ExtractedPolygon e = extractpoly(polygon);
    ContourList rings{e.outer};
    for (const Contour& h : e.holes()) rings.push_back(h);
    const Contour ring = rings.size() == 1 ? e.outer : cutPolygon(rings);
    appendRange(out, ring, 0, ring.size());
    appendVertex(out, nan, nan);
  }
  // Each polygon put a NaN after itself, and the last one has nothing to separate.
  out.x.pop_back();
  out.y.pop_back();
  return out;
}

}  // namespace calvian::polygon
