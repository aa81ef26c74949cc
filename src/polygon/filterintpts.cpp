#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/value/error.h"
#include "polygon/near_point_index.h"
#include "polygon/orientation.h"
#include "polygon/polygon_locator.h"
#include "polygon/polyxpoly.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/stable_sort.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kCoarseTol;

// Contours with this many vertices together or fewer pass their coordinates on the stack.
constexpr std::size_t kOnStack = 128;

struct Row {
  std::size_t s, t;  // segment on contour 1 and on contour 2
  double x, y;
};

// Working lists kept from call to call on each thread: most calls filter a few crossings of
// small rings, for which going to the heap for every list would cost more than the work.
struct Scratch {
  std::vector<Row> table, rows;
  std::vector<std::size_t> bySegment, order, ivtx;
  std::vector<double> dist;
  std::vector<bool> isVertex1, isVertex2;

  // Lets go of buffers a long list has left behind.
  void trim() {
    constexpr std::size_t kKeepAtMost = 1 << 12;
    if (table.capacity() > kKeepAtMost) *this = {};
  }
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// Orders the rows of every contour-1 segment by distance from the segment's start vertex,
// nearest first, inside the positions those rows occupy.
void orderAlongContour(std::vector<Row>& table, const Contour& c1, Scratch& work) {
  // Row positions grouped by segment, each group in table order.
  std::vector<std::size_t>& bySegment = work.bySegment;
  bySegment.resize(table.size());
  std::iota(bySegment.begin(), bySegment.end(), 0);
  stableSort(bySegment.begin(), bySegment.end(),
             [&](std::size_t i, std::size_t j) { return table[i].s < table[j].s; });
  std::vector<Row>& rows = work.rows;
  std::vector<double>& dist = work.dist;
  std::vector<std::size_t>& order = work.order;
  for (auto from = bySegment.begin(); from != bySegment.end();) {
    const std::size_t s = table[*from].s;
    const auto to =
        std::find_if(from, bySegment.end(), [&](std::size_t r) { return table[r].s != s; });
    if (to - from >= 2) {
      rows.clear();
      dist.clear();
      for (auto it = from; it != to; ++it) {
        rows.push_back(table[*it]);
        const double dx = table[*it].x - c1.x[s], dy = table[*it].y - c1.y[s];
        dist.push_back(std::sqrt(dx * dx + dy * dy));
      }
      order.resize(rows.size());
      std::iota(order.begin(), order.end(), 0);
      stableSort(order.begin(), order.end(),
                 [&](std::size_t i, std::size_t j) { return dist[i] < dist[j]; });
      for (std::size_t k = 0; k < rows.size(); ++k) table[from[k]] = rows[order[k]];
    }
    from = to;
  }
}

// Vertex q of a closed contour, counting on past the end of the ring.
std::size_t ringVertex(const Contour& c, std::size_t q) {
  const std::size_t n = c.size();
  return (n > 1 && q >= n) ? q - (n - 1) : q;
}

// The points next to a crossing P along a contour: the nearest crossing or vertex before it and
// the nearest after it.
struct Neighbours {
  double ax, ay, bx, by;
};

// Both points on one edge of the ring, exactly.
bool onOneEdge(double ax, double ay, double px, double py, const Contour& ring) {
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const double x0 = ring.x[i], y0 = ring.y[i], x1 = ring.x[i + 1], y1 = ring.y[i + 1];
    const double xlo = std::min(x0, x1), xhi = std::max(x0, x1);
    const double ylo = std::min(y0, y1), yhi = std::max(y0, y1);
    if (ax < xlo || ax > xhi || ay < ylo || ay > yhi) continue;
    if (px < xlo || px > xhi || py < ylo || py > yhi) continue;
    if (orientationSign(x0, y0, x1, y1, ax, ay) == 0 &&
        orientationSign(x0, y0, x1, y1, px, py) == 0) {
      return true;
    }
  }
  return false;
}

// The side, relative to a ring, of the stretch of a contour from its neighbour A to P: 0.5 when
// the stretch runs along an edge of the ring, else the side of its midpoint, decided exactly
// (1 inside, 0 outside, 0.5 on the ring).
template <typename Half>
double stretchSide(double ax, double ay, double px, double py, const Contour& ring,
                   const PolygonLocator& locator, Half half) {
  if (onOneEdge(ax, ay, px, py, ring)) return 0.5;
  switch (locator.classify(half(ax, px), half(ay, py))) {
    case Side::Inside:
      return 1.0;
    case Side::Outside:
      return 0.0;
    case Side::Boundary:
      break;
  }
  return 0.5;
}

// The side values, relative to `other`, of the contour just before and just after P: of the
// stretches between P and its neighbours.
template <typename Half>
std::array<double, 2> sidesAround(double px, double py, const Neighbours& n, const Contour& other,
                                  const PolygonLocator& locator, Half half) {
  return {stretchSide(n.ax, n.ay, px, py, other, locator, half),
          stretchSide(n.bx, n.by, px, py, other, locator, half)};
}

// Neighbours along contour 1 of the point of row r, found among the rows next to it, which are
// in contour-1 order. P lies on segment s; when it is a vertex it ends that segment.
Neighbours alongContour1(const std::vector<Row>& table, std::size_t r, const Contour& c1,
                         bool isVertex) {
  const std::size_t s = table[r].s;
  Neighbours n{c1.x[s], c1.y[s], 0, 0};
  if (r > 0 && table[r - 1].s == s) {
    n.ax = table[r - 1].x;
    n.ay = table[r - 1].y;
  }
  const std::size_t q = isVertex ? s + 2 : s + 1;
  const std::size_t qv = ringVertex(c1, q);
  n.bx = c1.x[qv];
  n.by = c1.y[qv];
  if (r + 1 < table.size() && table[r + 1].s == q - 1) {
    n.bx = table[r + 1].x;
    n.by = table[r + 1].y;
  }
  return n;
}

// Neighbours along contour 2: the crossings on the same segments of contour 2, wherever they
// stand in contour-1 order, or else the segment's vertices.
class AlongContour2 {
 public:
  AlongContour2(const std::vector<Row>& table, const Contour& c2) : c2_(c2) {
    for (const Row& row : table) bySegment_[row.t].push_back({distance(row.t, row.x, row.y), row});
  }

  Neighbours of(const Row& p, bool isVertex) const {
    // The segments before and after P: its own segment both times, or, when P is a vertex, the
    // two segments that meet there (P may be listed on either of them).
    std::size_t before = p.t, after = p.t;
    if (isVertex) {
      const std::size_t end = ringVertex(c2_, p.t + 1);
      const bool atEnd = distance(end, p.x, p.y) <= distance(p.t, p.x, p.y);
      if (atEnd) {
        after = end;
      } else {
        before = p.t == 0 ? c2_.size() - 2 : p.t - 1;
      }
    }
    Neighbours n{c2_.x[before], c2_.y[before], 0, 0};
    const double dBefore = distance(before, p.x, p.y);
    double best = -1;
    for (const auto& [dist, row] : at(before)) {
      if (dist < dBefore && dist > best) {
        best = dist;
        n.ax = row.x;
        n.ay = row.y;
      }
    }
    const std::size_t qv = ringVertex(c2_, after + 1);
    n.bx = c2_.x[qv];
    n.by = c2_.y[qv];
    const double dAfter = distance(after, p.x, p.y);
    best = INFINITY;
    for (const auto& [dist, row] : at(after)) {
      if (dist > dAfter && dist < best) {
        best = dist;
        n.bx = row.x;
        n.by = row.y;
      }
    }
    return n;
  }

 private:
  const Contour& c2_;
  std::map<std::size_t, std::vector<std::pair<double, Row>>> bySegment_;

  double distance(std::size_t t, double x, double y) const {
    const double dx = x - c2_.x[t], dy = y - c2_.y[t];
    return std::sqrt(dx * dx + dy * dy);
  }
  const std::vector<std::pair<double, Row>>& at(std::size_t t) const {
    static const std::vector<std::pair<double, Row>> kNone;
    auto it = bySegment_.find(t);
    return it == bySegment_.end() ? kNone : it->second;
  }
};

// Runs of vertex points along which contour 1 follows the boundary of contour 2, as pairs
// [first vertex point, last vertex point].
std::vector<std::array<std::size_t, 2>> boundaryRuns(
    const std::vector<std::array<double, 2>>& p1in) {
  std::vector<std::size_t> starts, ends;
  for (std::size_t k = 0; k < p1in.size(); ++k) {
    if (p1in[k][1] == 0.5) starts.push_back(k);
    if (p1in[k][0] == 0.5) ends.push_back(k);
  }
  if (starts.size() != ends.size()) {
    throw Error("Polygon boolean operation: shared boundary stretches do not pair up");
  }
  std::vector<std::array<std::size_t, 2>> runs;
  if (starts.empty()) return runs;
  std::size_t first = starts[0];
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const bool last = i + 1 == starts.size();
    if (last || starts[i + 1] - starts[i] > 1) {
      runs.push_back({first, ends[i]});
      if (!last) first = starts[i + 1];
    }
  }
  return runs;
}

struct Doubling {
  std::size_t row;  // row of the table
  bool reversed;
};

// The vertex points to give twice, in table order: where contour 1 touches contour 2 without
// crossing it, and at the ends of shared stretches whose parity asks for it; each with whether
// its two copies run backwards along contour 2.
std::vector<Doubling> doublings(const std::vector<Row>& table, const std::vector<std::size_t>& ivtx,
                                const std::vector<bool>& isVertex1,
                                const std::vector<bool>& isVertex2, const Contour& c1,
                                const Contour& c2) {
  std::vector<Doubling> out;
  if (ivtx.empty()) return out;
  const PolygonLocator ring1(c1.x, c1.y), ring2(c2.x, c2.y);
  const AlongContour2 along2(table, c2);
  auto halfway1 = [](double a, double p) { return a + 0.5 * (p - a); };
  auto halfway2 = [](double a, double p) { return a + (p - a) / 2; };

  // Side of contour 1 relative to contour 2 just before and after every vertex point.
  std::vector<std::array<double, 2>> p1in;
  for (std::size_t r : ivtx) {
    const Neighbours n = alongContour1(table, r, c1, isVertex1[r]);
    p1in.push_back(sidesAround(table[r].x, table[r].y, n, c2, ring2, halfway1));
  }
  // Touching points: contour 1 stays on one side of contour 2.
  const bool contour2Ccw = sparea(c2.x, c2.y) < 0;
  for (std::size_t k = 0; k < ivtx.size(); ++k) {
    const bool touch = (p1in[k][0] == 0 && p1in[k][1] == 0) || (p1in[k][0] == 1 && p1in[k][1] == 1);
    if (!touch) continue;
    const std::size_t r = ivtx[k];
    const Neighbours n = along2.of(table[r], isVertex2[r]);
    const auto p2in = sidesAround(table[r].x, table[r].y, n, c1, ring1, halfway2);
    const bool same = p1in[k][0] == p2in[0];
    out.push_back({r, contour2Ccw ? same : !same});
  }
  // Ends of shared stretches whose parity needs a second copy.
  for (const auto& [a, b] : boundaryRuns(p1in)) {
    const double before = p1in[a][0], after = p1in[b][1];
    const double notAfter = after == 0 ? 1 : 0;
    const bool odd = (b - a) % 2 == 1;
    if (!((before == notAfter && odd) || (before == after && !odd))) continue;
    const std::size_t r = ivtx[b], s = table[r].s, t = table[r].t;
    const double dir1 = std::atan2(c1.y[s + 1] - c1.y[s], c1.x[s + 1] - c1.x[s]);
    const double dir2 = std::atan2(c2.y[t + 1] - c2.y[t], c2.x[t + 1] - c2.x[t]);
    out.push_back({r, std::fabs(dir1 - dir2) > kErr});
  }
  stableSort(out.begin(), out.end(),
             [](const Doubling& a, const Doubling& b) { return a.row < b.row; });
  return out;
}

// Replaces every doubled point by its first two entries of the raw list (one entry given twice
// when it has only one), backwards when reversed; notes the rows of reversed pairs.
std::vector<Row> applyDoublings(const std::vector<Row>& table, const std::vector<Doubling>& list,
                                const Crossings& raw, std::vector<std::size_t>& reversedRows) {
  std::vector<Row> working = table;
  if (list.empty()) return working;
  const NearPointIndex rawIndex(raw.x, raw.y);
  for (const Doubling& d : list) {
    const Row& p = table[d.row];
    std::size_t w = 0;
    while (w < working.size() &&
           !(std::fabs(working[w].x - p.x) <= kErr && std::fabs(working[w].y - p.y) <= kErr)) {
      ++w;
    }
    const std::vector<std::size_t> entries = rawIndex.near(p.x, p.y, kErr);
    if (w == working.size() || entries.empty()) continue;
    std::size_t e0 = entries[0], e1 = entries.size() > 1 ? entries[1] : entries[0];
    if (d.reversed) {
      std::swap(e0, e1);
      reversedRows.push_back(w);
    }
    working[w] = {raw.seg[e0][0], raw.seg[e0][1], raw.x[e0], raw.y[e0]};
    const Row second{raw.seg[e1][0], raw.seg[e1][1], raw.x[e1], raw.y[e1]};
    working.insert(working.begin() + static_cast<std::ptrdiff_t>(w) + 1, second);
  }
  return working;
}

// The work of filterintpts, in the lists of `work`.
Crossings filtered(const Contour& c1, const Contour& c2, const Crossings& raw, Scratch& work) {
  // Distinct points, ordered along contour 1.
  std::vector<Row>& table = work.table;
  table.clear();
  const auto fill = [&](const Crossings& distinct) {
    for (std::size_t k = 0; k < distinct.size(); ++k) {
      table.push_back({distinct.seg[k][0], distinct.seg[k][1], distinct.x[k], distinct.y[k]});
    }
  };
  if (crossingPointsApart(raw, kErr)) {
    fill(raw);
  } else {
    fill(uniqueCrossings(raw, kErr));
  }
  orderAlongContour(table, c1, work);

  // Points that are vertices of either contour.
  const NearPointIndex vertices1(c1.x, c1.y), vertices2(c2.x, c2.y);
  std::vector<bool>& isVertex1 = work.isVertex1;
  std::vector<bool>& isVertex2 = work.isVertex2;
  std::vector<std::size_t>& ivtx = work.ivtx;
  isVertex1.assign(table.size(), false);
  isVertex2.assign(table.size(), false);
  ivtx.clear();
  for (std::size_t r = 0; r < table.size(); ++r) {
    isVertex1[r] = vertices1.any(table[r].x, table[r].y, kErr);
    isVertex2[r] = vertices2.any(table[r].x, table[r].y, kErr);
    if (isVertex1[r] || isVertex2[r]) ivtx.push_back(r);
  }

  Crossings out;
  const std::vector<Doubling> list = doublings(table, ivtx, isVertex1, isVertex2, c1, c2);
  std::vector<Row> doubled;
  if (!list.empty()) doubled = applyDoublings(table, list, raw, out.reversed);
  const std::vector<Row>& working = list.empty() ? table : doubled;
  out.x.reserve(working.size());
  out.y.reserve(working.size());
  out.seg.reserve(working.size());
  for (const Row& row : working) out.push(row.s, row.t, row.x, row.y);
  const std::size_t n = c1.size() + c2.size();
  if (n <= kOnStack) {
    // The vertex coordinates of both contours, one after the other, on the stack.
    std::array<double, kOnStack> xa, ya;
    std::copy(c2.x.begin(), c2.x.end(), std::copy(c1.x.begin(), c1.x.end(), xa.begin()));
    std::copy(c2.y.begin(), c2.y.end(), std::copy(c1.y.begin(), c1.y.end(), ya.begin()));
    ptserr(out.x, out.y, std::span(xa.data(), n), std::span(ya.data(), n), kErr);
    return out;
  }
  std::vector<double> xa(c1.x), ya(c1.y);
  xa.insert(xa.end(), c2.x.begin(), c2.x.end());
  ya.insert(ya.end(), c2.y.begin(), c2.y.end());
  ptserr(out.x, out.y, xa, ya, kErr);
  return out;
}

}  // namespace

Crossings filterintpts(const Contour& c1, const Contour& c2, const Crossings& raw) {
  Scratch& work = scratch();
  Crossings out = filtered(c1, c2, raw, work);
  work.trim();
  return out;
}

}  // namespace calvian::polygon
