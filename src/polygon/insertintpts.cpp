#include "polygon/insertintpts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/value/error.h"
#include "polygon/near_point_index.h"
#include "polygon/ptserr.h"
#include "polygon/stable_sort.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kFineTol;

struct Entry {
  std::size_t segment;
  double x, y;
};

using Point = std::pair<double, double>;  // with -0 taken as 0

// Working lists kept from call to call on each thread: crossings are inserted into many small
// rings, for which going to the heap for every list would cost more than the work.
struct Scratch {
  Contour a, b;
  std::vector<Entry> entries1, entries2;
  std::vector<std::size_t> bySeg2, order, at;
  std::vector<Point> points, hits;
  std::vector<double> dist, px, py, rx, ry;

  // Lets go of buffers a large ring has left behind.
  void trim() {
    constexpr std::size_t kKeepAtMost = 1 << 12;
    if (a.x.capacity() > kKeepAtMost || b.x.capacity() > kKeepAtMost ||
        entries1.capacity() > kKeepAtMost) {
      *this = {};
    }
  }
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// Inserts the entries after the start vertex of their segment, nearest to that vertex first;
// entries at equal distance keep the order they are given in. Then, of every run of consecutive
// copies of a point that was already a vertex, the last copy goes, so that a vertex that was
// also inserted next to itself stands once.
Contour insertEntries(const Contour& c, const std::vector<Entry>& entries, Scratch& work) {
  std::vector<Point>& points = work.points;
  points.clear();
  for (const Entry& e : entries) points.push_back({e.x + 0.0, e.y + 0.0});
  std::sort(points.begin(), points.end());
  std::vector<Point>& hits = work.hits;
  hits.clear();
  for (std::size_t k = 0; k < c.size(); ++k) {
    const Point p{c.x[k] + 0.0, c.y[k] + 0.0};
    if (std::binary_search(points.begin(), points.end(), p)) hits.push_back(p);
  }
  std::sort(hits.begin(), hits.end());

  // The entries by segment, each segment's nearest to its start vertex first.
  std::vector<std::size_t>& order = work.order;
  order.resize(entries.size());
  std::iota(order.begin(), order.end(), 0);
  stableSort(order.begin(), order.end(),
             [&](std::size_t i, std::size_t j) { return entries[i].segment < entries[j].segment; });
  std::vector<double>& dist = work.dist;
  dist.assign(entries.size(), 0.0);
  for (const std::size_t i : order) {
    const Entry& e = entries[i];
    if (e.segment >= c.size()) continue;  // no such segment: never inserted
    const double dx = e.x - c.x[e.segment], dy = e.y - c.y[e.segment];
    dist[i] = std::sqrt(dx * dx + dy * dy);
  }
  for (auto from = order.begin(); from != order.end();) {
    const std::size_t segment = entries[*from].segment;
    auto to = std::find_if(from, order.end(),
                           [&](std::size_t i) { return entries[i].segment != segment; });
    stableSort(from, to, [&](std::size_t i, std::size_t j) { return dist[i] < dist[j]; });
    from = to;
  }

  // Room for the vertex that closes the ring afterwards.
  Contour out;
  out.x.reserve(c.size() + entries.size() + 1);
  out.y.reserve(c.size() + entries.size() + 1);
  std::size_t next = 0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    appendVertex(out, c.x[k], c.y[k]);
    while (next < order.size() && entries[order[next]].segment < k) ++next;
    for (; next < order.size() && entries[order[next]].segment == k; ++next) {
      appendVertex(out, entries[order[next]].x, entries[order[next]].y);
    }
  }
  if (hits.empty()) return out;

  Contour kept;
  kept.x.reserve(out.size() + 1);
  kept.y.reserve(out.size() + 1);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const Point p{out.x[k] + 0.0, out.y[k] + 0.0};
    const bool runGoesOn =
        k + 1 < out.size() && out.x[k + 1] == out.x[k] && out.y[k + 1] == out.y[k];
    if (runGoesOn || !std::binary_search(hits.begin(), hits.end(), p)) {
      appendVertex(kept, out.x[k], out.y[k]);
    }
  }
  return kept;
}

// For every point, whether the same point (-0 taken as 0) comes earlier in the list.
std::vector<bool> repeatedPoints(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<std::pair<Point, std::size_t>> sorted;
  sorted.reserve(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) sorted.push_back({{x[k] + 0.0, y[k] + 0.0}, k});
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> repeated(x.size(), false);
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i].first == sorted[i - 1].first) repeated[sorted[i].second] = true;
  }
  return repeated;
}

void closeRing(MarkedContour& m) {
  Contour& c = m.ring;
  if (c.empty()) return;
  if (c.x.back() != c.x.front() || c.y.back() != c.y.front()) {
    appendVertex(c, c.x.front(), c.y.front());
    m.mark.push_back(m.mark.front());
  }
}

// The work of insertintpts, in the lists of `work`.
std::pair<MarkedContour, MarkedContour> insertInto(const Contour& c1, const Contour& c2,
                                                   const Crossings& crossings, Scratch& work) {
  const std::size_t n = crossings.size();
  Contour& a = work.a;
  Contour& b = work.b;
  a.x.assign(c1.x.begin(), c1.x.end());
  a.y.assign(c1.y.begin(), c1.y.end());
  b.x.assign(c2.x.begin(), c2.x.end());
  b.y.assign(c2.y.begin(), c2.y.end());
  ptserr(a.x, a.y, crossings.x, crossings.y, kErr);
  ptserr(b.x, b.y, crossings.x, crossings.y, kErr);

  // Entries in reverse list order; for ring 2 the list is first put in order of its segments.
  std::vector<Entry>& entries1 = work.entries1;
  std::vector<Entry>& entries2 = work.entries2;
  entries1.clear();
  entries2.clear();
  for (std::size_t k = n; k-- > 0;) {
    entries1.push_back({crossings.seg[k][0], crossings.x[k], crossings.y[k]});
  }
  std::vector<std::size_t>& bySeg2 = work.bySeg2;
  bySeg2.resize(n);
  std::iota(bySeg2.begin(), bySeg2.end(), 0);
  stableSort(bySeg2.begin(), bySeg2.end(), [&](std::size_t i, std::size_t j) {
    return crossings.seg[i][1] < crossings.seg[j][1];
  });
  for (std::size_t k = n; k-- > 0;) {
    const std::size_t i = bySeg2[k];
    entries2.push_back({crossings.seg[i][1], crossings.x[i], crossings.y[i]});
  }

  MarkedContour m1{insertEntries(a, entries1, work), {}};
  MarkedContour m2{insertEntries(b, entries2, work), {}};

  // Ring 1: the vertices at crossing points, in ring order, are the crossings 1, 2, ...
  m1.mark.reserve(m1.ring.size() + 1);
  m1.mark.assign(m1.ring.size(), 0);
  const NearPointIndex points(crossings.x, crossings.y);
  std::vector<double>& px = work.px;
  std::vector<double>& py = work.py;
  px.clear();
  py.clear();
  for (std::size_t k = 0; k < m1.ring.size(); ++k) {
    if (!points.any(m1.ring.x[k], m1.ring.y[k], kErr)) continue;
    px.push_back(m1.ring.x[k]);
    py.push_back(m1.ring.y[k]);
    m1.mark[k] = px.size();
  }
  if (px.size() != n) {
    throw Error("Polygon boolean operation: crossing points do not match the first contour");
  }

  // Ring 2: the vertices at each point take that point's numbers; a doubled point marked
  // reversed takes them backwards.
  m2.mark.reserve(m2.ring.size() + 1);
  m2.mark.assign(m2.ring.size(), 0);
  const NearPointIndex vertices2(m2.ring.x, m2.ring.y);
  std::vector<double>& rx = work.rx;
  std::vector<double>& ry = work.ry;
  rx.clear();
  ry.clear();
  for (std::size_t r : crossings.reversed) {
    if (r < n) {
      rx.push_back(px[r]);
      ry.push_back(py[r]);
    }
  }
  const NearPointIndex reversedPoints(rx, ry);
  const std::vector<bool> repeated = repeatedPoints(px, py);
  std::size_t counter = 1;
  for (std::size_t k = 0; k < n; ++k) {
    if (repeated[k]) continue;
    std::vector<std::size_t>& at = work.at;
    vertices2.near(px[k], py[k], kErr, at);
    bool backwards = false;
    for (std::size_t v : at) {
      if (reversedPoints.any(m2.ring.x[v], m2.ring.y[v], kErr)) backwards = true;
    }
    for (std::size_t i = 0; i < at.size(); ++i) {
      m2.mark[at[i]] = backwards ? counter + at.size() - 1 - i : counter + i;
    }
    counter += at.size();
  }

  closeRing(m1);
  closeRing(m2);
  return {std::move(m1), std::move(m2)};
}

}  // namespace

std::pair<MarkedContour, MarkedContour> insertintpts(const Contour& c1, const Contour& c2,
                                                     const Crossings& crossings) {
  Scratch& work = scratch();
  std::pair<MarkedContour, MarkedContour> marked = insertInto(c1, c2, crossings, work);
  work.trim();
  return marked;
}

}  // namespace calvian::polygon
