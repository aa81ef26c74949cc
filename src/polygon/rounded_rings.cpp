#include "polygon/rounded_rings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "polygon/extractpoly.h"
#include "polygon/large_pages.h"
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

// The points in order of x (those of equal x in any order): by their bits a byte at a time for
// the many vertices of large results, skipping the bytes they all share.
void sortByX(std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 256) {
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    return;
  }
  thread_local std::vector<Point> other;
  thread_local std::vector<std::uint64_t> keys, otherKeys;
  roomFor(keys, n);
  roomFor(other, n);
  roomFor(otherKeys, n);
  keys.resize(n);
  other.resize(n);
  otherKeys.resize(n);
  // Bits that order as the doubles do (no NaNs here; -0 before +0 is harmless).
  std::uint64_t all = ~std::uint64_t{0}, any = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t b = std::bit_cast<std::uint64_t>(points[i].x);
    b = (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
    keys[i] = b;
    all &= b;
    any |= b;
  }
  const std::uint64_t differing = any & ~all;
  for (int shift = 0; shift < 64; shift += 8) {
    if (((differing >> shift) & 0xFF) == 0) continue;
    std::size_t count[257] = {};
    for (std::size_t i = 0; i < n; ++i) ++count[((keys[i] >> shift) & 0xFF) + 1];
    for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t to = count[(keys[i] >> shift) & 0xFF]++;
      other[to] = points[i];
      otherKeys[to] = keys[i];
    }
    points.swap(other);
    keys.swap(otherKeys);
  }
  if (other.capacity() > (1 << 14)) other = {}, keys = {}, otherKeys = {};
}

// Whether any two vertices of the polygon lie within tol of each other (equal ones included),
// any ring has fewer than three vertices, or any vertex lies on a straight line through its
// neighbours.
bool needsSettling(const Contour& p, double tol) {
  thread_local std::vector<Point> all;
  all.clear();
  roomFor(all, p.size());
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
  sortByX(all);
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

// Whether a simple loop without straight-run vertices runs counter-clockwise, decided exactly:
// at its lowest-leftmost vertex it turns left.
bool counterClockwise(const Loop& l) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < l.size(); ++i) {
    if (l[i].y < l[m].y || (l[i].y == l[m].y && l[i].x < l[m].x)) m = i;
  }
  const Point& a = l[m == 0 ? l.size() - 1 : m - 1];
  const Point& c = l[m + 1 == l.size() ? 0 : m + 1];
  return orientationSign(a.x, a.y, l[m].x, l[m].y, c.x, c.y) > 0;
}

// Twice the area a loop encloses, whatever its direction, relative to its first vertex.
double enclosedArea(const Loop& l) {
  double s = 0;
  for (std::size_t k = 1; k + 1 < l.size(); ++k) {
    s += (l[k].x - l[0].x) * (l[k + 1].y - l[0].y) - (l[k + 1].x - l[0].x) * (l[k].y - l[0].y);
  }
  return std::fabs(s);
}

Contour closedRing(const Loop& l, bool counterClockwiseWanted) {
  Contour c;
  c.x.reserve(l.size() + 1);
  c.y.reserve(l.size() + 1);
  if (counterClockwise(l) == counterClockwiseWanted) {
    for (const Point& p : l) appendVertex(c, p.x, p.y);
  } else {
    for (auto p = l.rbegin(); p != l.rend(); ++p) appendVertex(c, p->x, p->y);
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// Whether the loop lies inside the ring: decided at the first of its vertices, or else of the
// middles of its edges, that is not on the ring; a loop lying all along the ring is taken to be
// inside it.
bool liesInside(const Loop& l, const PolygonLocator& ring) {
  for (const Point& p : l) {
    const Side side = ring.classify(p.x, p.y);
    if (side != Side::Boundary) return side == Side::Inside;
  }
  for (std::size_t k = 0; k < l.size(); ++k) {
    const Point& a = l[k];
    const Point& b = l[k + 1 == l.size() ? 0 : k + 1];
    const Side side = ring.classify(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
    if (side != Side::Boundary) return side == Side::Inside;
  }
  return true;
}

// The polygons made of the settled rings of one polygon. A ring's place in the polygon says what
// it is, not its direction: the first ring is the outer ring, the others are holes. Where a ring
// splits at a point it passes through twice, the parts that run the ring's own way keep its
// part (a pinched outer ring gives two outer rings), and a part that runs the other way is
// what the ring encloses there (a hole touching the outer ring, an island touching a hole).
// Every hole then goes to the smallest outer ring around it. Outer rings come back
// counter-clockwise, holes clockwise.
void settle(std::vector<Loop> loops, double tol, PolygonSet& out) {
  mergeNear(loops, tol);
  std::vector<Loop> outers, holes;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const Loop whole = tidied(loops[k]);
    if (whole.empty()) continue;
    // The direction of the whole ring: of its largest part.
    std::vector<Loop> parts;
    splitInto(whole, parts);
    if (parts.empty()) continue;
    std::size_t largest = 0;
    for (std::size_t p = 1; p < parts.size(); ++p) {
      if (enclosedArea(parts[p]) > enclosedArea(parts[largest])) largest = p;
    }
    const bool own = counterClockwise(parts[largest]);
    const bool isOuter = k == 0;
    for (Loop& p : parts) {
      const bool asOuter = (counterClockwise(p) == own) == isOuter;
      (asOuter ? outers : holes).push_back(std::move(p));
    }
  }
  if (outers.empty()) return;
  std::vector<Contour> rings;
  std::vector<PolygonLocator> locators;
  std::vector<double> areas;
  rings.reserve(outers.size());
  locators.reserve(outers.size());
  for (const Loop& o : outers) {
    rings.push_back(closedRing(o, true));
    areas.push_back(enclosedArea(o));
  }
  for (const Contour& r : rings) locators.emplace_back(r.x, r.y);
  std::vector<ContourList> holesOf(outers.size());
  for (const Loop& h : holes) {
    std::size_t owner = outers.size();
    for (std::size_t k = 0; k < rings.size(); ++k) {
      if (owner < outers.size() && areas[k] >= areas[owner]) continue;
      if (liesInside(h, locators[k])) owner = k;
    }
    if (owner < outers.size()) holesOf[owner].push_back(closedRing(h, false));
  }
  for (std::size_t k = 0; k < rings.size(); ++k) out.push_back(withHoles(rings[k], holesOf[k]));
}

// The polygon with every ring closed: a polygon that an operation passes through unchanged may
// have been given with open rings.
Contour closedRings(Contour p) {
  bool open = false;
  for (std::size_t from = 0, i = 0; i <= p.size(); ++i) {
    if (i < p.size() && !std::isnan(p.x[i])) continue;
    if (i > from && (p.x[i - 1] != p.x[from] || p.y[i - 1] != p.y[from])) open = true;
    from = i + 1;
  }
  if (!open) return p;
  Contour c;
  c.x.reserve(p.size() + 8);
  c.y.reserve(p.size() + 8);
  for (std::size_t from = 0, i = 0; i <= p.size(); ++i) {
    if (i < p.size() && !std::isnan(p.x[i])) continue;
    if (from > 0) appendVertex(c, NAN, NAN);
    appendRange(c, p, from, i);
    if (i > from && (p.x[i - 1] != p.x[from] || p.y[i - 1] != p.y[from])) {
      appendVertex(c, p.x[from], p.y[from]);
    }
    from = i + 1;
  }
  return c;
}

}  // namespace

PolygonSet settleRoundedRings(PolygonSet set, double tol) {
  PolygonSet out;
  out.reserve(set.size());
  for (Contour& p : set) {
    if (!needsSettling(p, tol)) {
      out.push_back(closedRings(std::move(p)));
      continue;
    }
    settle(loopsOf(p), tol, out);
  }
  return out;
}

}  // namespace calvian::polygon
