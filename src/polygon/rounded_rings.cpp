#include "polygon/rounded_rings.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "polygon/extractpoly.h"
#include "polygon/orientation.h"
#include "polygon/polygon_locator.h"
#include "polygon/sparea.h"

namespace calvian::polygon {
namespace {

struct Point {
  double x, y;
  bool operator==(const Point&) const = default;
};
using Loop = std::vector<Point>;  // open: the closing vertex left out

// The rings of one polygon, open.
std::vector<Loop> loopsOf(const Contour& p) {
  std::vector<Loop> loops(1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (std::isnan(p.x[i])) {
      loops.emplace_back();
      continue;
    }
    loops.back().push_back({p.x[i], p.y[i]});
  }
  for (Loop& l : loops) {
    if (l.size() > 1 && l.back() == l.front()) l.pop_back();
  }
  return loops;
}

// Whether any two vertices of the polygon lie within tol of each other (equal ones included),
// any ring has fewer than three vertices, or any vertex lies on a straight line through its
// neighbours.
bool needsSettling(const Contour& p, double tol) {
  thread_local std::vector<Point> all;
  all.clear();
  std::size_t from = 0;
  for (std::size_t i = 0; i <= p.size(); ++i) {
    if (i < p.size() && !std::isnan(p.x[i])) continue;
    // Ring [from, i), its closing vertex left out.
    std::size_t n = i - from;
    if (n > 1 && p.x[i - 1] == p.x[from] && p.y[i - 1] == p.y[from]) --n;
    if (n < 3) return true;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t a = from + (k + n - 1) % n, b = from + k, c = from + (k + 1) % n;
      if (orientationSign(p.x[a], p.y[a], p.x[b], p.y[b], p.x[c], p.y[c]) == 0) return true;
      all.push_back({p.x[b], p.y[b]});
    }
    from = i + 1;
  }
  std::sort(all.begin(), all.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size() && all[j].x - all[i].x <= tol; ++j) {
      if (std::fabs(all[j].y - all[i].y) <= tol) return true;
    }
  }
  if (all.capacity() > (1 << 14)) all = {};
  return false;
}

// Every vertex within tol of another (in both coordinates, through chains of such pairs) takes
// the coordinates of the lowest of its group.
void mergeNear(std::vector<Loop>& loops, double tol) {
  std::vector<Point*> all;
  for (Loop& l : loops) {
    for (Point& p : l) all.push_back(&p);
  }
  std::sort(all.begin(), all.end(), [](const Point* p, const Point* q) {
    return p->x < q->x || (p->x == q->x && p->y < q->y);
  });
  std::vector<std::size_t> parent(all.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size() && all[j]->x - all[i]->x <= tol; ++j) {
      if (std::fabs(all[j]->y - all[i]->y) <= tol) {
        const std::size_t a = find(i), b = find(j);
        parent[std::max(a, b)] = std::min(a, b);
      }
    }
  }
  std::vector<Point> value(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) value[i] = *all[i];
  for (std::size_t i = 0; i < all.size(); ++i) *all[i] = value[find(i)];
}

// The loop without repeated vertices and without vertices on a straight line through their
// neighbours (spikes included), decided exactly.
Loop tidied(const Loop& in) {
  Loop out;
  out.reserve(in.size());
  for (const Point& p : in) {
    if (!out.empty() && out.back() == p) continue;
    out.push_back(p);
    while (out.size() >= 3) {
      const Point &a = out[out.size() - 3], &b = out[out.size() - 2], &c = out.back();
      if (orientationSign(a.x, a.y, b.x, b.y, c.x, c.y) != 0) break;
      out.erase(out.end() - 2);
      if (out.size() >= 2 && out.back() == out[out.size() - 2]) out.pop_back();
    }
  }
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    const std::size_t n = out.size();
    if (out.back() == out.front()) {
      out.pop_back();
      changed = true;
    } else if (orientationSign(out[n - 2].x, out[n - 2].y, out[n - 1].x, out[n - 1].y, out[0].x,
                               out[0].y) == 0) {
      out.pop_back();
      changed = true;
    } else if (orientationSign(out[n - 1].x, out[n - 1].y, out[0].x, out[0].y, out[1].x,
                               out[1].y) == 0) {
      out.erase(out.begin());
      changed = true;
    }
  }
  if (out.size() < 3) out.clear();
  return out;
}

// The loop split where it passes through one point twice, each part tidied again.
void splitInto(const Loop& loop, std::vector<Loop>& parts) {
  Loop l = tidied(loop);
  if (l.empty()) return;
  std::vector<Point> stack;
  std::vector<Loop> found;
  for (const Point& p : l) {
    auto it = std::find(stack.begin(), stack.end(), p);
    if (it != stack.end()) {
      found.emplace_back(it, stack.end());
      stack.erase(it + 1, stack.end());
      continue;
    }
    stack.push_back(p);
  }
  found.push_back(std::move(stack));
  for (const Loop& f : found) {
    Loop t = tidied(f);
    if (t.empty()) continue;
    if (t.size() == f.size()) {
      parts.push_back(std::move(t));
    } else {
      splitInto(t, parts);
    }
  }
}

double signedArea(const Loop& l) {
  Contour c;
  for (const Point& p : l) appendVertex(c, p.x, p.y);
  appendVertex(c, l.front().x, l.front().y);
  return sparea(c.x, c.y);  // positive clockwise
}

Contour closedRing(const Loop& l) {
  Contour c;
  c.x.reserve(l.size() + 1);
  c.y.reserve(l.size() + 1);
  for (const Point& p : l) appendVertex(c, p.x, p.y);
  appendVertex(c, l.front().x, l.front().y);
  return c;
}

// The polygons made of settled rings: counter-clockwise ones are outer rings, clockwise ones
// holes of the outer ring that holds them.
void settle(std::vector<Loop> loops, double tol, PolygonSet& out) {
  mergeNear(loops, tol);
  std::vector<Loop> outers, holes;
  for (const Loop& l : loops) {
    std::vector<Loop> parts;
    splitInto(l, parts);
    for (Loop& p : parts) (signedArea(p) <= 0 ? outers : holes).push_back(std::move(p));
  }
  if (outers.empty()) return;
  std::vector<Contour> rings;
  for (const Loop& o : outers) rings.push_back(closedRing(o));
  std::vector<ContourList> holesOf(outers.size());
  for (const Loop& h : holes) {
    std::size_t owner = 0;
    bool placed = false;
    for (std::size_t k = 0; k < rings.size() && !placed; ++k) {
      const PolygonLocator locator(rings[k].x, rings[k].y);
      for (const Point& p : h) {
        const Side side = locator.classify(p.x, p.y);
        if (side == Side::Boundary) continue;
        if (side == Side::Inside) owner = k, placed = true;
        break;
      }
    }
    Contour ring = closedRing(h);
    if (placed || rings.size() == 1) holesOf[owner].push_back(std::move(ring));
  }
  for (std::size_t k = 0; k < rings.size(); ++k) out.push_back(withHoles(rings[k], holesOf[k]));
}

}  // namespace

PolygonSet settleRoundedRings(PolygonSet set, double tol) {
  PolygonSet out;
  out.reserve(set.size());
  for (Contour& p : set) {
    if (!needsSettling(p, tol)) {
      out.push_back(std::move(p));
      continue;
    }
    settle(loopsOf(p), tol, out);
  }
  return out;
}

}  // namespace calvian::polygon
