#include "platform/numeric/convhull.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/numeric/orientation.h"
#include "platform/numeric/releasable_memory.h"
#include "platform/numeric/sort.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {

// Andrew's monotone chain over points in position order, one per position, at least two: the
// corners counter-clockwise from the first point, which ends the chain again. Collinear points
// are popped so only corners remain. With exact turns the chain is the hull of the points, so it
// finds the same corners whichever other points are among them with the corners.
template <class Point, class Turn>
std::vector<Point> monotoneChain(std::span<const Point> points, const Turn& turn) {
  std::vector<Point> chain;
  for (const Point& p : points) {  // lower hull, left to right
    while (chain.size() >= 2 && turn(chain[chain.size() - 2], chain.back(), p) <= 0) {
      chain.pop_back();
    }
    chain.push_back(p);
  }
  const std::size_t lowerSize = chain.size();
  for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {  // upper hull, right to left
    while (chain.size() > lowerSize && turn(chain[chain.size() - 2], chain.back(), *it) <= 0) {
      chain.pop_back();
    }
    chain.push_back(*it);
  }
  return chain;
}

// The hull of points in position order, one per position, as the indices `indexOf` gives.
template <class Point, class Turn, class IndexOf>
ConvexHull hullOfOrdered(std::span<const Point> points, const Turn& turn, const IndexOf& indexOf) {
  ConvexHull hull;
  if (points.empty()) return hull;
  if (points.size() == 1) {
    hull.shape = HullShape::Point;
    hull.ring = {indexOf(points[0]), indexOf(points[0])};
    return hull;
  }
  const std::vector<Point> chain = monotoneChain(points, turn);
  // chain ends with its first point.
  if (chain.size() <= 3) {
    hull.shape = HullShape::Segment;
    hull.ring = {indexOf(points.front()), indexOf(points.back()), indexOf(points.front())};
    return hull;
  }
  hull.shape = HullShape::Polygon;
  hull.ring.reserve(chain.size());
  for (const Point& p : chain) hull.ring.push_back(indexOf(p));
  return hull;
}

// A point that may be a corner: its position, its index, and the first edge of the fence it is
// not strictly left of.
struct Site {
  double x, y;
  int index;
  int edge;
};

// Position order, the lowest index of a position first.
struct SiteBefore {
  bool operator()(const Site& a, const Site& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.index < b.index;
  }
};

int siteTurn(const Site& a, const Site& b, const Site& c) {
  return orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Puts sites in position order and keeps one per position, the lowest index.
void orderUnique(std::vector<Site>& sites) {
  if (!std::is_sorted(sites.begin(), sites.end(), SiteBefore()))
    std::sort(sites.begin(), sites.end(), SiteBefore());
  sites.erase(std::unique(sites.begin(), sites.end(),
                          [](const Site& a, const Site& b) { return a.x == b.x && a.y == b.y; }),
              sites.end());
}

[[noreturn]] void notFinite(std::size_t i) {
  throw Error("convhull: point " + std::to_string(i + 1) + " is not finite");
}

// Whether c is strictly left of the line a -> b, by the exact turn (its filter first, alone).
bool strictlyLeft(double ax, double ay, double bx, double by, double cx, double cy) {
  return leftTurnMargin(ax, ay, bx, by, cx, cy) > 0 || orientation(ax, ay, bx, by, cx, cy) > 0;
}

// Points of a set reaching the least of x, y, x + y, x - y and of their negatives (the greatest)
// among some of its points. The sums round and only some points are looked at: the points found
// are extreme or nearly so, which is all they need to be.
struct Extremes {
  static constexpr int kCount = 8;
  double least[kCount] = {INFINITY, INFINITY, INFINITY, INFINITY,
                          INFINITY, INFINITY, INFINITY, INFINITY};
  Site at[kCount] = {};
  bool found = false;

  // Points that are not finite are passed over here: all points are checked in order later.
  void add(double px, double py, std::size_t i) {
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const double measure[kCount] = {px, py, px + py, px - py, -px, -py, -(px + py), -(px - py)};
    if (!found) {  // a point for each, should a sum overflow
      for (Site& s : at) s = {px, py, int(i), 0};
      found = true;
    }
    for (int c = 0; c < kCount; ++c) {
      if (measure[c] < least[c]) least[c] = measure[c], at[c] = {px, py, int(i), 0};
    }
  }
};

// The extremes among all points of a small set, or among blocks of points spread over a large
// one from its first point to its last, so that any order of the points is sampled across.
Extremes sampleExtremes(std::span<const double> x, std::span<const double> y) {
  constexpr std::size_t kBlock = 256, kBlocks = 64;
  Extremes e;
  const std::size_t n = x.size();
  if (n <= kBlock * kBlocks) {
    for (std::size_t i = 0; i < n; ++i) e.add(x[i], y[i], i);
  } else {
    for (std::size_t b = 0; b < kBlocks; ++b) {
      const std::size_t begin = b * (n - kBlock) / (kBlocks - 1);
      for (std::size_t i = begin; i < begin + kBlock; ++i) e.add(x[i], y[i], i);
    }
  }
  return e;
}

// A convex polygon of points of the set, its corners counter-clockwise, the first repeated at
// the end.
struct Fence {
  static constexpr int kMostCorners = Extremes::kCount;
  double x[kMostCorners + 1], y[kMostCorners + 1];
  int corners = 0;
};

// The hull of the extreme points, found exactly; no corners when they are on one line.
Fence fenceOf(const Extremes& e) {
  Fence fence;
  if (!e.found) return fence;
  std::vector<Site> extremes(e.at, e.at + Extremes::kCount);
  orderUnique(extremes);
  if (extremes.size() < 3) return fence;
  const std::vector<Site> chain = monotoneChain<Site>(extremes, siteTurn);
  if (chain.size() <= 3) return fence;  // a segment
  fence.corners = int(chain.size()) - 1;
  for (std::size_t k = 0; k < chain.size(); ++k) fence.x[k] = chain[k].x, fence.y[k] = chain[k].y;
  return fence;
}

// For points (x, y), the least over the edges of a fence of K corners of `leftTurnMargin`:
// greater than 0 where the point is surely strictly inside the fence, by the filter of the exact
// turn alone (vector code: no branches). A point that is not finite is never sure.
template <int K>
void insideMargins(const double* x, const double* y, std::size_t count, const Fence& fence,
                   double* margin) {
  double fx[K + 1], fy[K + 1];
  for (int k = 0; k <= K; ++k) fx[k] = fence.x[k], fy[k] = fence.y[k];
  for (std::size_t j = 0; j < count; ++j) {
    double least = INFINITY;
    for (int k = 0; k < K; ++k) {
      const double m = leftTurnMargin(fx[k], fy[k], fx[k + 1], fy[k + 1], x[j], y[j]);
      const double sure = m > 0 ? m : 0;  // 0 for a NaN too (on overflow, or not finite)
      least = sure < least ? sure : least;
    }
    margin[j] = least;
  }
}

// The first edge of the fence whose line the point is not strictly left of (by exact turns), or
// -1 when the point is strictly inside.
int edgeOutside(const Fence& fence, double px, double py) {
  for (int k = 0; k < fence.corners; ++k) {
    if (!strictlyLeft(fence.x[k], fence.y[k], fence.x[k + 1], fence.y[k + 1], px, py)) return k;
  }
  return -1;
}

// The points not strictly inside the fence, in index order, as long as there are at most `most`;
// none at all beyond. Throws for the first point that is not finite.
std::vector<Site> outsideOf(const Fence& fence, std::span<const double> x,
                            std::span<const double> y, std::size_t most) {
  using Margins = void (*)(const double*, const double*, std::size_t, const Fence&, double*);
  constexpr Margins kMargins[] = {insideMargins<3>, insideMargins<4>, insideMargins<5>,
                                  insideMargins<6>, insideMargins<7>, insideMargins<8>};
  static_assert(Fence::kMostCorners == 8);
  const Margins margins = kMargins[fence.corners - 3];
  std::vector<Site> kept;
  kept.reserve(std::min(most, x.size() / 16));
  constexpr std::size_t kBlock = 256;
  double margin[kBlock];
  for (std::size_t begin = 0; begin < x.size(); begin += kBlock) {
    const std::size_t count = std::min(kBlock, x.size() - begin);
    const double* bx = x.data() + begin;
    const double* by = y.data() + begin;
    margins(bx, by, count, fence, margin);
    for (std::size_t j = 0; j < count; ++j) {
      if (margin[j] > 0) continue;  // surely strictly inside
      if (!std::isfinite(bx[j]) || !std::isfinite(by[j])) notFinite(begin + j);
      const int edge = edgeOutside(fence, bx[j], by[j]);
      if (edge < 0) continue;
      if (kept.size() < most) {
        kept.push_back({bx[j], by[j], int(begin + j), edge});
      } else if (most > 0) {  // too many: the rest are only checked
        kept = {};
        most = 0;
      }
    }
  }
  return kept;
}

// Leaves out the sites strictly inside, for each edge a -> b of the fence, the triangle of a, b
// and the site farthest beyond it (by rounded turns: any site does) among the sites not
// strictly left of that edge. Such a triangle's corners are points of the set too.
void trimCaps(const Fence& fence, std::vector<Site>& sites) {
  double farthest[Fence::kMostCorners];
  const Site* apex[Fence::kMostCorners] = {};
  for (double& f : farthest) f = 0;
  for (const Site& s : sites) {
    const int k = s.edge;
    const double ax = fence.x[k], ay = fence.y[k], bx = fence.x[k + 1], by = fence.y[k + 1];
    const double beyond = (ay - s.y) * (bx - s.x) - (ax - s.x) * (by - s.y);
    if (beyond > farthest[k]) farthest[k] = beyond, apex[k] = &s;
  }
  double cx[Fence::kMostCorners], cy[Fence::kMostCorners];
  for (int k = 0; k < fence.corners; ++k) {
    if (apex[k]) cx[k] = apex[k]->x, cy[k] = apex[k]->y;
  }
  std::erase_if(sites, [&](const Site& s) {
    const int k = s.edge;
    if (!apex[k]) return false;
    const double ax = fence.x[k], ay = fence.y[k], bx = fence.x[k + 1], by = fence.y[k + 1];
    // Strictly inside the triangle a, c, b (counter-clockwise): left of a -> c, c -> b, b -> a.
    return strictlyLeft(ax, ay, cx[k], cy[k], s.x, s.y) &&
           strictlyLeft(cx[k], cy[k], bx, by, s.x, s.y) && strictlyLeft(bx, by, ax, ay, s.x, s.y);
  });
}

// Below this many points the hull is chained from all of them: sorting a few costs less than
// looking for the points that cannot be corners.
constexpr std::size_t kLeastFiltered = 64;
// When more points stay than a quarter of them and this many (most of the points on the hull, as
// on a circle), all points are sorted by index instead: a point that stays takes 24 bytes, an
// index 4.
constexpr std::size_t kAlwaysKept = 4096;

}  // namespace

ConvexHull convhull(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw Error("convhull: x and y have different lengths");
  const std::size_t n = x.size();
  // Points strictly inside a convex polygon of points of the set cannot be corners: they are
  // left out before the rest are sorted. The polygons are the hull of a few extreme points (Akl
  // and Toussaint), then, beyond each of its edges, the triangle of that edge and the point
  // farthest beyond it. Their corners are found, and "strictly inside" decided, by exact turns:
  // no corner, no point on an edge of the hull and no other point at the position of a corner
  // is ever left out, and all points at one position go or stay together, so the lowest index of
  // a position that stays is there. The chain finds the same corners among the points that stay
  // as among all.
  const Fence fence = n >= kLeastFiltered ? fenceOf(sampleExtremes(x, y)) : Fence();
  bool checked = false;  // every point found finite
  if (fence.corners > 0) {
    std::vector<Site> sites = outsideOf(fence, x, y, std::max(n / 4, kAlwaysKept));
    checked = true;
    if (!sites.empty()) {  // a polygon's corners always stay
      trimCaps(fence, sites);
      orderUnique(sites);
      return hullOfOrdered<Site>(sites, siteTurn, [](const Site& s) { return s.index; });
    }
  }

  if (!checked) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) notFinite(i);
    }
  }
  // All points in position order, in memory of their own when many, which goes back to the
  // system as soon as the hull is found: the heap may keep what is freed to it.
  ReleasableMemory orderMemory(n * sizeof(int));
  std::span<int> order(reinterpret_cast<int*>(orderMemory.begin()), n);
  positionOrder(x, y, order);
  // One index per position, the lowest (it sorts first).
  order = order.first(
      std::size_t(std::unique(order.begin(), order.end(),
                              [&](int a, int b) { return x[a] == x[b] && y[a] == y[b]; }) -
                  order.begin()));
  return hullOfOrdered<int>(
      order, [&](int a, int b, int c) { return orientation(x[a], y[a], x[b], y[b], x[c], y[c]); },
      [](int a) { return a; });
}

}  // namespace calvian::num
