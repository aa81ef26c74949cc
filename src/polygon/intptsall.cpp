#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "polygon/crossing_point.h"
#include "polygon/orientation.h"
#include "polygon/polyxpoly.h"
#include "polygon/ptserr.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"

namespace calvian::polygon {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The largest sweep lists kept for the next call.
constexpr std::size_t kSweepKeptUpTo = 1 << 12;

struct Segment {
  double x0, y0, x1, y1;
  double slope;  // +inf for a steep (vertical) segment, NaN for a point
  double xlo, xhi, ylo, yhi;
  bool vertical() const { return slope == kInf; }
};

// Segment s of a polyline, from vertex s to vertex s + 1.
Segment segmentOf(const Contour& c, std::size_t s) {
  const double steep = 1.0 / kCoarseTol;
  Segment g{c.x[s], c.y[s], c.x[s + 1], c.y[s + 1], 0, 0, 0, 0, 0};
  g.slope = (g.y1 - g.y0) / (g.x1 - g.x0);
  if (std::fabs(g.slope) > steep) g.slope = kInf;
  g.xlo = std::min(g.x0, g.x1);
  g.xhi = std::max(g.x0, g.x1);
  g.ylo = std::min(g.y0, g.y1);
  g.yhi = std::max(g.y0, g.y1);
  return g;
}

// Segment pairs whose boxes, widened by a little more than twice the tolerance, overlap: the only
// pairs whose meeting point can pass the box test. Found by a sweep along x; sorted by (s, t).
struct SweepItem {
  double xlo, xhi, ylo, yhi;
  std::size_t index;
  int side;
};

// The sweep's lists, kept on each thread from one call to the next: most calls meet rings of a
// few vertices, for which going to the heap would cost more than the sweep.
struct Sweep {
  std::vector<SweepItem> items;
  std::vector<const SweepItem*> active[2];
  std::vector<std::array<std::size_t, 2>> pairs;
};

Sweep& sweep() {
  thread_local Sweep s;
  return s;
}

// Fills s.pairs.
void candidatePairs(const Contour& a, const Contour& b, Sweep& s) {
  using Item = SweepItem;
  std::vector<Item>& items = s.items;
  items.clear();
  auto add = [&](const Contour& c, int side) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      const double xlo = std::min(c.x[i], c.x[i + 1]), xhi = std::max(c.x[i], c.x[i + 1]);
      const double ylo = std::min(c.y[i], c.y[i + 1]), yhi = std::max(c.y[i], c.y[i + 1]);
      const double scale =
          std::max({std::fabs(xlo), std::fabs(xhi), std::fabs(ylo), std::fabs(yhi)});
      const double pad = 2.0 * kCoarseTol + 8.0 * kEps * scale;
      items.push_back({xlo - pad, xhi + pad, ylo - pad, yhi + pad, i, side});
    }
  };
  add(a, 0);
  add(b, 1);
  // A segment outside the box of all of the other polyline's widened segments meets none of
  // them; dropping it first keeps the sort small when a long polyline meets a short one. (Not
  // when a break in a polyline gives boxes without bounds.)
  double lo[2][2] = {{INFINITY, INFINITY}, {INFINITY, INFINITY}};
  double hi[2][2] = {{-INFINITY, -INFINITY}, {-INFINITY, -INFINITY}};
  bool bounded = true;
  for (const Item& it : items) {
    bounded = bounded && !std::isnan(it.xlo + it.xhi + it.ylo + it.yhi);
    lo[it.side][0] = std::min(lo[it.side][0], it.xlo);
    hi[it.side][0] = std::max(hi[it.side][0], it.xhi);
    lo[it.side][1] = std::min(lo[it.side][1], it.ylo);
    hi[it.side][1] = std::max(hi[it.side][1], it.yhi);
  }
  if (bounded) {
    std::erase_if(items, [&](const Item& it) {
      const int o = 1 - it.side;
      return it.xhi < lo[o][0] || hi[o][0] < it.xlo || it.yhi < lo[o][1] || hi[o][1] < it.ylo;
    });
  }
  std::sort(items.begin(), items.end(), [](const Item& p, const Item& q) { return p.xlo < q.xlo; });
  std::vector<std::array<std::size_t, 2>>& pairs = s.pairs;
  std::vector<const Item*>* active = s.active;
  pairs.clear();
  active[0].clear();
  active[1].clear();
  for (const Item& it : items) {
    std::vector<const Item*>& other = active[1 - it.side];
    std::erase_if(other, [&](const Item* o) { return o->xhi < it.xlo; });
    for (const Item* o : other) {
      if (o->yhi < it.ylo || it.yhi < o->ylo) continue;
      pairs.push_back(it.side == 0 ? std::array{it.index, o->index}
                                   : std::array{o->index, it.index});
    }
    active[it.side].push_back(&it);
  }
  std::sort(pairs.begin(), pairs.end());
}

// The meeting point of two segments that cross.
void crossingPoint(const Segment& p, const Segment& q, double& x, double& y) {
  polygon::crossingPoint(p.x0, p.y0, p.x1, p.y1, q.x0, q.y0, q.x1, q.y1, x, y);
}

// The stretch two collinear segments share: none, one point, or a low end and a high end, along
// x, or along y for steep segments, which always give both ends. The ends are vertices of the
// segments.
int sharedStretch(const Segment& p, const Segment& q, double& xl, double& yl, double& xh,
                  double& yh) {
  // Along y, the vertex of p or q at a given y; along x, at a given x (the line tells the point).
  const bool steep = p.vertical() && q.vertical();
  auto end = [&](double v, double& x, double& y) {
    auto along = [&](double px, double py) { return steep ? py : px; };
    if (along(p.x0, p.y0) == v) {
      x = p.x0, y = p.y0;
    } else if (along(p.x1, p.y1) == v) {
      x = p.x1, y = p.y1;
    } else if (along(q.x0, q.y0) == v) {
      x = q.x0, y = q.y0;
    } else {
      x = q.x1, y = q.y1;
    }
  };
  const double lo = steep ? std::max(p.ylo, q.ylo) : std::max(p.xlo, q.xlo);
  const double hi = steep ? std::min(p.yhi, q.yhi) : std::min(p.xhi, q.xhi);
  if (lo > hi) return 0;
  end(lo, xl, yl);
  if (lo == hi && !steep) return 1;
  end(hi, xh, yh);
  return 2;
}

bool degenerate(const Segment& g) {
  return std::isnan(g.slope) || (g.x0 == g.x1 && g.y0 == g.y1);
}

// The meeting point(s) of one segment pair: none, one, or a low end and a high end. Whether and
// where the segments meet is decided exactly: a vertex on the other segment is the meeting
// point itself, collinear segments share the stretch between vertices, and only segments that
// cross between their ends have a computed point. A segment of zero length meets nothing.
int meet(const Segment& p, const Segment& q, double& xl, double& yl, double& xh, double& yh) {
  if (degenerate(p) || degenerate(q)) return 0;
  const int q0 = orientationSign(p.x0, p.y0, p.x1, p.y1, q.x0, q.y0);
  const int q1 = orientationSign(p.x0, p.y0, p.x1, p.y1, q.x1, q.y1);
  if (q0 * q1 > 0) return 0;
  const int p0 = orientationSign(q.x0, q.y0, q.x1, q.y1, p.x0, p.y0);
  const int p1 = orientationSign(q.x0, q.y0, q.x1, q.y1, p.x1, p.y1);
  if (p0 * p1 > 0) return 0;
  if (q0 == 0 && q1 == 0) return sharedStretch(p, q, xl, yl, xh, yh);
  if (q0 != 0 && q1 != 0 && p0 != 0 && p1 != 0) {
    crossingPoint(p, q, xl, yl);
    return 1;
  }
  // An end lies on the other segment (the lines differ, so the ends that do are one point).
  auto within = [](const Segment& g, double x, double y) {
    return x >= g.xlo && x <= g.xhi && y >= g.ylo && y <= g.yhi;
  };
  if (q0 == 0 && within(p, q.x0, q.y0)) {
    xl = q.x0, yl = q.y0;
  } else if (q1 == 0 && within(p, q.x1, q.y1)) {
    xl = q.x1, yl = q.y1;
  } else if (p0 == 0 && within(q, p.x0, p.y0)) {
    xl = p.x0, yl = p.y0;
  } else if (p1 == 0 && within(q, p.x1, p.y1)) {
    xl = p.x1, yl = p.y1;
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

Crossings meetingPoints(const Contour& a, const Contour& b) {
  Sweep& work = sweep();
  candidatePairs(a, b, work);
  Crossings out;
  out.x.reserve(work.pairs.size());
  out.y.reserve(work.pairs.size());
  out.seg.reserve(work.pairs.size());
  for (const auto& [s, t] : work.pairs) {
    double xl = 0, yl = 0, xh = 0, yh = 0;
    const int points = meet(segmentOf(a, s), segmentOf(b, t), xl, yl, xh, yh);
    if (points == 2) out.push(s, t, xh, yh);
    if (points >= 1) out.push(s, t, xl, yl);
  }
  // Buffers a long polyline has left behind are let go.
  if (work.items.capacity() > kSweepKeptUpTo) work = {};
  return out;
}

void settleMeetingPoints(Crossings& points, std::span<const double> xa,
                         std::span<const double> ya) {
  if (points.empty()) return;
  // Points that differ by no more than the tolerance take one value, and points near a vertex
  // coordinate of either polyline take that coordinate.
  mergeWithinTolerance(points.x, kCoarseTol);
  mergeWithinTolerance(points.y, kCoarseTol);
  ptserr(points.x, points.y, xa, ya, kCoarseTol);
}

// Polylines with this many vertices together or fewer pass their coordinates on the stack.
constexpr std::size_t kOnStack = 128;

Crossings intptsall(const Contour& a, const Contour& b) {
  Crossings out = meetingPoints(a, b);
  if (out.empty()) return out;
  if (a.size() + b.size() <= kOnStack) {
    // The vertex coordinates of both polylines, one after the other, on the stack.
    std::array<double, kOnStack> xa, ya;
    std::copy(b.x.begin(), b.x.end(), std::copy(a.x.begin(), a.x.end(), xa.begin()));
    std::copy(b.y.begin(), b.y.end(), std::copy(a.y.begin(), a.y.end(), ya.begin()));
    const std::size_t n = a.size() + b.size();
    settleMeetingPoints(out, std::span(xa.data(), n), std::span(ya.data(), n));
    return out;
  }
  std::vector<double> xa(a.x), ya(a.y);
  xa.insert(xa.end(), b.x.begin(), b.x.end());
  ya.insert(ya.end(), b.y.begin(), b.y.end());
  settleMeetingPoints(out, xa, ya);
  return out;
}

}  // namespace calvian::polygon
