#include "polygon/exact_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "platform/value/error.h"
#include "polygon/crossing_point.h"
#include "polygon/orientation.h"
#include "polygon/polygon_locator.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

using Id = std::uint32_t;
constexpr Id kNone = std::numeric_limits<Id>::max();

[[noreturn]] void lost() {
  throw Error("Polygon boolean operation: the crossing walk does not close");
}

// A ring of n vertices, closed (vertex n repeats vertex 0), counter-clockwise.
struct Ring {
  std::vector<double> x, y;
  std::size_t n = 0;
  bool turned = false;  // given clockwise
};

// The exact orientation of a simple ring: at its lowest-leftmost vertex the ring turns left
// when it runs counter-clockwise.
bool counterClockwiseExactly(const std::vector<double>& x, const std::vector<double>& y,
                             std::size_t n) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (x[i] < x[m] || (x[i] == x[m] && y[i] < y[m])) m = i;
  }
  const std::size_t prev = m == 0 ? n - 1 : m - 1, next = m + 1;
  const int turn = orientationSign(x[prev], y[prev], x[m], y[m], x[next], y[next]);
  if (turn != 0) return turn > 0;
  return sparea(x, y) <= 0;
}

// The ring without repeated vertices, closed and counter-clockwise; vertex 0 stays first.
void ringOf(const Contour& c, Ring& r) {
  r.x.clear();
  r.y.clear();
  r.turned = false;
  const std::size_t size = c.size();
  r.x.reserve(size + 1);
  r.y.reserve(size + 1);
  for (std::size_t k = 0; k < size; ++k) {
    if (!r.x.empty() && r.x.back() == c.x[k] && r.y.back() == c.y[k]) continue;
    r.x.push_back(c.x[k]);
    r.y.push_back(c.y[k]);
  }
  while (r.x.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) {
    r.x.pop_back();
    r.y.pop_back();
  }
  r.n = r.x.size();
  if (r.n < 3) {
    r.n = 0;
    r.x.clear();
    r.y.clear();
    return;
  }
  r.x.push_back(r.x.front());
  r.y.push_back(r.y.front());
  if (!counterClockwiseExactly(r.x, r.y, r.n)) {
    r.turned = true;
    std::reverse(r.x.begin() + 1, r.x.end() - 1);
    std::reverse(r.y.begin() + 1, r.y.end() - 1);
  }
}

// A point of the arrangement: a vertex of either ring or both, or the crossing of one edge of
// each ring. vertex[r] is its vertex number on ring r, edge[r] the edge of ring r in whose inside
// it lies (for a crossing, the crossing edges).
struct Node {
  double x, y;
  Id vertex[2] = {kNone, kNone};
  Id edge[2] = {kNone, kNone};
  bool crossing = false;
  bool onBoth() const {
    return crossing ||
           ((vertex[0] != kNone || edge[0] != kNone) && (vertex[1] != kNone || edge[1] != kNone));
  }
};

// Where a stretch of one ring between two consecutive nodes runs relative to the other ring.
enum class Place : std::uint8_t { Unknown, Outside, Inside, SharedSame, SharedOpposite };

// A kept stretch, directed with the result's region on its left.
struct Fragment {
  Id from, to;
  Id ring, edge;
  bool reversed;
};

class Overlay {
 public:
  // Takes two new rings; the lists of the last pair are cleared, their room kept.
  void reset(const Contour& c1, const Contour& c2) {
    ringOf(c1, rings_[0]);
    ringOf(c2, rings_[1]);
    nodes_.clear();
    fragments_.clear();
    for (int r = 0; r < 2; ++r) {
      vertexNode_[r].clear();
      inserted_[r].clear();
      shared_[r].clear();
      sequence_[r].clear();
      edgeOf_[r].clear();
      place_[r].clear();
      kept_[r].clear();
    }
  }

  // Lets go of lists a large pair has left behind.
  void trim() {
    constexpr std::size_t kKeepAtMost = 1 << 16;
    if (nodes_.capacity() > kKeepAtMost || rings_[0].x.capacity() > kKeepAtMost ||
        rings_[1].x.capacity() > kKeepAtMost || pairs_.capacity() > kKeepAtMost) {
      *this = Overlay();
    }
  }

  ContourList run(PairOperation op) {
    if (rings_[0].n == 0 || rings_[1].n == 0) return {};
    placeVertices();
    findMeetings();
    for (int r = 0; r < 2; ++r) buildSequence(r);
    for (int r = 0; r < 2; ++r) placeFragments(r);
    select(op);
    return walk(op);
  }

 private:
  Ring rings_[2];
  std::vector<Node> nodes_;
  std::vector<Id> vertexNode_[2];
  // (edge, node) of the nodes inside an edge; (edge, other ring's edge) of collinear overlaps.
  std::vector<std::pair<Id, Id>> inserted_[2], shared_[2];
  // The nodes of each ring in order, the edge each stretch after a node lies on, its place.
  std::vector<Id> sequence_[2], edgeOf_[2];
  std::vector<Place> place_[2];
  // The kept fragment starting at each position of each ring's sequence (kNone if none).
  std::vector<Id> kept_[2];
  std::vector<Fragment> fragments_;
  // Working lists of the steps below, kept with their room from one pair to the next: most pairs
  // are small rings, for which going to the heap for every list would cost more than the work.
  struct SweepItem {
    double xlo, xhi, ylo, yhi;
    Id edge;
    int ring;
  };
  std::vector<SweepItem> items_;
  std::vector<const SweepItem*> active_[2];
  std::vector<std::pair<Id, Id>> pairs_;
  std::vector<std::pair<std::pair<double, double>, Id>> sortedVertices_;
  std::vector<Id> here_, start_, leaving_, fill_, candidates_, loop_, stack_, at_, position2_;
  std::vector<char> used_;
  Contour piece_;

  double X(int r, std::size_t v) const { return rings_[r].x[v]; }
  double Y(int r, std::size_t v) const { return rings_[r].y[v]; }
  std::size_t nextVertex(int r, std::size_t v) const { return v + 1 == rings_[r].n ? 0 : v + 1; }
  std::size_t prevVertex(int r, std::size_t v) const { return v == 0 ? rings_[r].n - 1 : v - 1; }

  // Ring 1's vertices are nodes 0 .. n1 - 1; a vertex of ring 2 equal to one of them is that
  // node, every other one a node of its own.
  void placeVertices() {
    const std::size_t n1 = rings_[0].n, n2 = rings_[1].n;
    nodes_.reserve(n1 + n2 + 16);
    vertexNode_[0].resize(n1);
    vertexNode_[1].resize(n2);
    auto& sorted = sortedVertices_;
    sorted.resize(n1);
    for (std::size_t i = 0; i < n1; ++i) {
      Node node{X(0, i), Y(0, i)};
      node.vertex[0] = static_cast<Id>(i);
      nodes_.push_back(node);
      vertexNode_[0][i] = static_cast<Id>(i);
      sorted[i] = {{X(0, i) + 0.0, Y(0, i) + 0.0}, static_cast<Id>(i)};
    }
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t j = 0; j < n2; ++j) {
      const std::pair<double, double> key{X(1, j) + 0.0, Y(1, j) + 0.0};
      auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                 [](const auto& e, const auto& k) { return e.first < k; });
      if (it != sorted.end() && it->first == key) {
        nodes_[it->second].vertex[1] = static_cast<Id>(j);
        vertexNode_[1][j] = it->second;
        continue;
      }
      Node node{X(1, j), Y(1, j)};
      node.vertex[1] = static_cast<Id>(j);
      vertexNode_[1][j] = static_cast<Id>(nodes_.size());
      nodes_.push_back(node);
    }
  }

  // Pairs of edges whose boxes meet (closed boxes), by a sweep along x, into pairs_.
  void candidatePairs() {
    using Item = SweepItem;
    std::vector<Item>& items = items_;
    items.clear();
    items.reserve(rings_[0].n + rings_[1].n);
    double lo[2][2], hi[2][2];
    for (int r = 0; r < 2; ++r) {
      lo[r][0] = lo[r][1] = INFINITY;
      hi[r][0] = hi[r][1] = -INFINITY;
      for (std::size_t e = 0; e < rings_[r].n; ++e) {
        const double xlo = std::min(X(r, e), X(r, e + 1)), xhi = std::max(X(r, e), X(r, e + 1));
        const double ylo = std::min(Y(r, e), Y(r, e + 1)), yhi = std::max(Y(r, e), Y(r, e + 1));
        lo[r][0] = std::min(lo[r][0], xlo), hi[r][0] = std::max(hi[r][0], xhi);
        lo[r][1] = std::min(lo[r][1], ylo), hi[r][1] = std::max(hi[r][1], yhi);
        items.push_back({xlo, xhi, ylo, yhi, static_cast<Id>(e), r});
      }
    }
    // Edges outside the other ring's box meet nothing.
    std::erase_if(items, [&](const Item& it) {
      const int o = 1 - it.ring;
      return it.xhi < lo[o][0] || hi[o][0] < it.xlo || it.yhi < lo[o][1] || hi[o][1] < it.ylo;
    });
    std::sort(items.begin(), items.end(),
              [](const Item& p, const Item& q) { return p.xlo < q.xlo; });
    std::vector<std::pair<Id, Id>>& pairs = pairs_;
    pairs.clear();
    active_[0].clear();
    active_[1].clear();
    for (const Item& it : items) {
      std::vector<const Item*>& other = active_[1 - it.ring];
      std::erase_if(other, [&](const Item* o) { return o->xhi < it.xlo; });
      for (const Item* o : other) {
        if (o->yhi < it.ylo || it.yhi < o->ylo) continue;
        pairs.push_back(it.ring == 0 ? std::pair{it.edge, o->edge} : std::pair{o->edge, it.edge});
      }
      active_[it.ring].push_back(&it);
    }
  }

  // Coordinate along the line of edge e of ring r: x, or y for a vertical edge.
  bool alongX(int r, std::size_t e) const { return X(r, e) != X(r, e + 1); }

  // Vertex v of ring r lies on edge e of ring o, strictly between its ends.
  void vertexOnEdge(int r, std::size_t v, int o, std::size_t e) {
    const Id id = vertexNode_[r][v];
    Node& node = nodes_[id];
    if (node.vertex[o] != kNone) return;  // a vertex of both rings
    node.edge[o] = static_cast<Id>(e);
    inserted_[o].push_back({static_cast<Id>(e), id});
  }

  void findMeetings() {
    candidatePairs();
    for (const auto& [i, j] : pairs_) {
      const std::size_t i1 = i + 1, j1 = j + 1;
      const double ax0 = X(0, i), ay0 = Y(0, i), ax1 = X(0, i1), ay1 = Y(0, i1);
      const double bx0 = X(1, j), by0 = Y(1, j), bx1 = X(1, j1), by1 = Y(1, j1);
      const int q0 = orientationSign(ax0, ay0, ax1, ay1, bx0, by0);
      const int q1 = orientationSign(ax0, ay0, ax1, ay1, bx1, by1);
      if (q0 * q1 > 0) continue;
      const int p0 = orientationSign(bx0, by0, bx1, by1, ax0, ay0);
      const int p1 = orientationSign(bx0, by0, bx1, by1, ax1, ay1);
      if (p0 * p1 > 0) continue;
      if (q0 == 0 && q1 == 0) {
        collinear(i, j);
        continue;
      }
      if (q0 != 0 && q1 != 0 && p0 != 0 && p1 != 0) {
        // The point is computed along the edges as they were given, so that it does not depend
        // on the rings' directions here.
        Node node{0, 0};
        const bool ta = rings_[0].turned, tb = rings_[1].turned;
        crossingPoint(ta ? ax1 : ax0, ta ? ay1 : ay0, ta ? ax0 : ax1, ta ? ay0 : ay1,
                      tb ? bx1 : bx0, tb ? by1 : by0, tb ? bx0 : bx1, tb ? by0 : by1, node.x,
                      node.y);
        node.edge[0] = i;
        node.edge[1] = j;
        node.crossing = true;
        const Id id = static_cast<Id>(nodes_.size());
        nodes_.push_back(node);
        inserted_[0].push_back({i, id});
        inserted_[1].push_back({j, id});
        continue;
      }
      // An end of one edge on the other (inside it, or at one of its ends).
      auto same = [](double x0, double y0, double x1, double y1) { return x0 == x1 && y0 == y1; };
      auto atEndOfA = [&](double x, double y) {
        return same(x, y, ax0, ay0) || same(x, y, ax1, ay1);
      };
      auto atEndOfB = [&](double x, double y) {
        return same(x, y, bx0, by0) || same(x, y, bx1, by1);
      };
      if (q0 == 0 && !atEndOfA(bx0, by0)) vertexOnEdge(1, j, 0, i);
      if (q1 == 0 && !atEndOfA(bx1, by1)) vertexOnEdge(1, nextVertex(1, j), 0, i);
      if (p0 == 0 && !atEndOfB(ax0, ay0)) vertexOnEdge(0, i, 1, j);
      if (p1 == 0 && !atEndOfB(ax1, ay1)) vertexOnEdge(0, nextVertex(0, i), 1, j);
    }
  }

  // Two edges on one line: the ends of either that lie inside the other, and the overlap.
  void collinear(Id i, Id j) {
    const bool ax = alongX(0, i);
    auto at = [&](int r, std::size_t v) { return ax ? X(r, v) : Y(r, v); };
    const double a0 = at(0, i), a1 = at(0, i + 1), b0 = at(1, j), b1 = at(1, j + 1);
    const double alo = std::min(a0, a1), ahi = std::max(a0, a1);
    const double blo = std::min(b0, b1), bhi = std::max(b0, b1);
    if (std::max(alo, blo) > std::min(ahi, bhi)) return;
    if (std::max(alo, blo) < std::min(ahi, bhi)) {
      shared_[0].push_back({i, j});
      shared_[1].push_back({j, i});
    }
    if (b0 > alo && b0 < ahi) vertexOnEdge(1, j, 0, i);
    if (b1 > alo && b1 < ahi) vertexOnEdge(1, nextVertex(1, j), 0, i);
    if (a0 > blo && a0 < bhi) vertexOnEdge(0, i, 1, j);
    if (a1 > blo && a1 < bhi) vertexOnEdge(0, nextVertex(0, i), 1, j);
  }

  // Whether node a comes before node b along edge e of ring r (both lie inside the edge).
  bool before(int r, std::size_t e, Id a, Id b) const {
    const int o = 1 - r;
    const Node &na = nodes_[a], &nb = nodes_[b];
    const double px = X(r, e), py = Y(r, e), qx = X(r, e + 1), qy = Y(r, e + 1);
    if (!na.crossing && !nb.crossing) {
      if (px != qx) return (qx > px) ? na.x < nb.x : na.x > nb.x;
      return (qy > py) ? na.y < nb.y : na.y > nb.y;
    }
    if (na.crossing && nb.crossing) {
      const std::size_t f = na.edge[o], g = nb.edge[o];
      const int c = compareCrossingsAlong(px, py, qx, qy, X(o, f), Y(o, f), X(o, f + 1),
                                          Y(o, f + 1), X(o, g), Y(o, g), X(o, g + 1), Y(o, g + 1));
      return c != 0 ? c < 0 : a < b;
    }
    // A crossing with edge f of the other ring against a point W on the edge: the crossing comes
    // first when W lies beyond line f, seen from the edge's start.
    const Node& cross = na.crossing ? na : nb;
    const Node& point = na.crossing ? nb : na;
    const std::size_t f = cross.edge[o];
    const double fx0 = X(o, f), fy0 = Y(o, f), fx1 = X(o, f + 1), fy1 = Y(o, f + 1);
    const int sp = orientationSign(fx0, fy0, fx1, fy1, px, py);
    const int sw = orientationSign(fx0, fy0, fx1, fy1, point.x, point.y);
    if (sw == 0) return a < b;
    const bool crossingFirst = sw != sp;
    return na.crossing ? crossingFirst : !crossingFirst;
  }

  void buildSequence(int r) {
    std::vector<std::pair<Id, Id>>& ins = inserted_[r];
    std::sort(ins.begin(), ins.end(),
              [](const auto& p, const auto& q) { return p.first < q.first; });
    ins.erase(std::unique(ins.begin(), ins.end()), ins.end());
    std::vector<Id>& seq = sequence_[r];
    std::vector<Id>& edges = edgeOf_[r];
    seq.reserve(rings_[r].n + ins.size());
    edges.reserve(rings_[r].n + ins.size());
    std::size_t k = 0;
    std::vector<Id>& here = here_;
    for (std::size_t e = 0; e < rings_[r].n; ++e) {
      seq.push_back(vertexNode_[r][e]);
      edges.push_back(static_cast<Id>(e));
      here.clear();
      for (; k < ins.size() && ins[k].first == e; ++k) here.push_back(ins[k].second);
      if (here.size() > 1) {
        std::sort(here.begin(), here.end(), [&](Id a, Id b) { return before(r, e, a, b); });
        here.erase(std::unique(here.begin(), here.end()), here.end());
      }
      for (Id id : here) {
        seq.push_back(id);
        edges.push_back(static_cast<Id>(e));
      }
    }
  }

  // Whether the stretch from node a to node b on edge e of ring r runs along an edge of the other
  // ring, and if so whether both run the same way.
  Place sharedPlace(int r, std::size_t e, const Node& a, const Node& b) const {
    if (a.crossing || b.crossing) return Place::Unknown;
    const std::vector<std::pair<Id, Id>>& list = shared_[r];
    auto it = std::lower_bound(list.begin(), list.end(), std::pair<Id, Id>{static_cast<Id>(e), 0});
    const int o = 1 - r;
    const bool ax = alongX(r, e);
    for (; it != list.end() && it->first == e; ++it) {
      const std::size_t f = it->second;
      const double f0 = ax ? X(o, f) : Y(o, f), f1 = ax ? X(o, f + 1) : Y(o, f + 1);
      const double lo = std::min(f0, f1), hi = std::max(f0, f1);
      const double va = ax ? a.x : a.y, vb = ax ? b.x : b.y;
      if (va < lo || va > hi || vb < lo || vb > hi) continue;
      const double e0 = ax ? X(r, e) : Y(r, e), e1 = ax ? X(r, e + 1) : Y(r, e + 1);
      return (f1 > f0) == (e1 > e0) ? Place::SharedSame : Place::SharedOpposite;
    }
    return Place::Unknown;
  }

  // Whether direction p -> q, leaving vertex v of ring o, enters the ring's inside there.
  bool intoCorner(int o, std::size_t v, double px, double py, double qx, double qy) const {
    const std::size_t nv = v + 1, pv = prevVertex(o, v);
    const double vx = X(o, v), vy = Y(o, v);
    const int c12 = crossOfDifferencesSign(vx, vy, X(o, nv), Y(o, nv), vx, vy, X(o, pv), Y(o, pv));
    const int c1d = crossOfDifferencesSign(vx, vy, X(o, nv), Y(o, nv), px, py, qx, qy);
    const int cd2 = crossOfDifferencesSign(px, py, qx, qy, vx, vy, X(o, pv), Y(o, pv));
    if (c12 > 0) return c1d > 0 && cd2 > 0;
    if (c12 < 0) return c1d > 0 || cd2 > 0;
    return c1d > 0;
  }

  void placeFragments(int r) {
    const int o = 1 - r;
    const std::vector<Id>& seq = sequence_[r];
    const std::size_t m = seq.size();
    std::vector<Place>& place = place_[r];
    place.assign(m, Place::Unknown);
    std::sort(shared_[r].begin(), shared_[r].end());
    std::size_t decided = m;
    for (std::size_t k = 0; k < m; ++k) {
      const Node& a = nodes_[seq[k]];
      const Node& b = nodes_[seq[k + 1 == m ? 0 : k + 1]];
      const std::size_t e = edgeOf_[r][k];
      const double px = X(r, e), py = Y(r, e), qx = X(r, e + 1), qy = Y(r, e + 1);
      Place p = sharedPlace(r, e, a, b);
      if (p == Place::Unknown) {
        auto sideOf = [&](std::size_t f) {
          return orientationSign(X(o, f), Y(o, f), X(o, f + 1), Y(o, f + 1), qx, qy) > 0
                     ? Place::Inside
                     : Place::Outside;
        };
        if (a.crossing) {
          p = sideOf(a.edge[o]);
        } else if (a.vertex[o] != kNone) {
          p = intoCorner(o, a.vertex[o], px, py, qx, qy) ? Place::Inside : Place::Outside;
        } else if (a.edge[o] != kNone) {
          p = sideOf(a.edge[o]);
        }
      }
      place[k] = p;
      if (p != Place::Unknown && decided == m) decided = k;
    }
    if (decided == m) {
      // The ring meets the other nowhere: one point decides for all of it.
      const PolygonLocator other(rings_[o].x, rings_[o].y);
      const Side side = other.classify(X(r, 0), Y(r, 0));
      std::fill(place.begin(), place.end(), side == Side::Outside ? Place::Outside : Place::Inside);
      return;
    }
    // A stretch that starts away from the other ring runs on the side of the one before it.
    Place last = place[decided];
    for (std::size_t s = 1; s < m; ++s) {
      const std::size_t k = (decided + s) % m;
      if (place[k] == Place::Unknown) {
        place[k] = last;
      } else {
        last = place[k];
      }
    }
  }

  void select(PairOperation op) {
    for (int r = 0; r < 2; ++r) {
      const std::vector<Id>& seq = sequence_[r];
      const std::size_t m = seq.size();
      kept_[r].assign(m, kNone);
      for (std::size_t k = 0; k < m; ++k) {
        const Place p = place_[r][k];
        bool keep = false, reversed = false;
        switch (op) {
          case PairOperation::Intersection:
            keep = p == Place::Inside || (r == 0 && p == Place::SharedSame);
            break;
          case PairOperation::Union:
            keep = p == Place::Outside || (r == 0 && p == Place::SharedSame);
            break;
          case PairOperation::Difference:
            if (r == 0) {
              keep = p == Place::Outside || p == Place::SharedOpposite;
            } else {
              keep = p == Place::Inside;
              reversed = true;
            }
            break;
        }
        if (!keep) continue;
        const Id a = seq[k], b = seq[k + 1 == m ? 0 : k + 1];
        kept_[r][k] = static_cast<Id>(fragments_.size());
        fragments_.push_back(
            {reversed ? b : a, reversed ? a : b, static_cast<Id>(r), edgeOf_[r][k], reversed});
      }
    }
  }

  // The direction of a fragment as the two points its difference is taken from.
  struct Direction {
    double x0, y0, x1, y1;
  };
  Direction directionOf(const Fragment& f, bool backwards = false) const {
    const int r = static_cast<int>(f.ring);
    const std::size_t e = f.edge;
    Direction d{X(r, e), Y(r, e), X(r, e + 1), Y(r, e + 1)};
    if (f.reversed != backwards) {
      std::swap(d.x0, d.x1);
      std::swap(d.y0, d.y1);
    }
    return d;
  }
  static int crossSign(const Direction& u, const Direction& v) {
    return crossOfDifferencesSign(u.x0, u.y0, u.x1, u.y1, v.x0, v.y0, v.x1, v.y1);
  }
  // For directions on one line: whether they point the same way.
  static bool sameWay(const Direction& u, const Direction& v) {
    if (u.x0 != u.x1) return (u.x1 > u.x0) == (v.x1 > v.x0);
    return (u.y1 > u.y0) == (v.y1 > v.y0);
  }

  // Of the fragments leaving a node, after arriving along `in`, the one met first turning
  // clockwise from the way back (the sharpest left turn: the region's pieces that touch there
  // stay apart), or with `right` the one met first turning counter-clockwise (the sharpest right
  // turn: the gaps between them stay apart, and come out as holes).
  Id nextAt(const Fragment& in, const std::vector<Id>& candidates, bool right) const {
    const Direction back = directionOf(in, true);
    const int turn = right ? -1 : 1;
    auto half = [&](const Direction& d) {
      const int c = crossSign(back, d) * turn;
      if (c < 0) return 0;
      if (c > 0) return 1;
      if (sameWay(back, d)) return 2;
      return right ? 1 : 0;
    };
    Id best = candidates[0];
    Direction bd = directionOf(fragments_[best]);
    int bh = half(bd);
    for (std::size_t k = 1; k < candidates.size(); ++k) {
      const Direction d = directionOf(fragments_[candidates[k]]);
      const int h = half(d);
      if (h < bh || (h == bh && h != 2 && crossSign(d, bd) * turn < 0)) {
        best = candidates[k];
        bd = d;
        bh = h;
      }
    }
    return best;
  }

  ContourList walk(PairOperation op) {
    const std::size_t count = fragments_.size();
    // Fragments by the node they leave.
    std::vector<Id>& start = start_;
    std::vector<Id>& leaving = leaving_;
    start.assign(nodes_.size() + 1, 0);
    leaving.resize(count);
    for (const Fragment& f : fragments_) ++start[f.from + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    fill_.assign(start.begin(), start.end() - 1);
    for (std::size_t f = 0; f < count; ++f)
      leaving[fill_[fragments_[f].from]++] = static_cast<Id>(f);
    std::vector<char>& used = used_;
    used.assign(count, 0);
    std::vector<Id>& candidates = candidates_;
    ContourList pieces;
    const bool right = op == PairOperation::Union;
    Contour piece;

    // The nodes of the loop in hand, and where each stands in it (kNone when not in it).
    std::vector<Id>& loop = loop_;
    std::vector<Id>& stack = stack_;
    std::vector<Id>& at = at_;
    at.assign(nodes_.size(), kNone);
    auto emit = [&](std::span<const Id> ids) {
      piece.x.clear();
      piece.y.clear();
      for (Id id : ids) appendVertex(piece, nodes_[id].x, nodes_[id].y);
      if (Contour ring = tidied(piece); !ring.empty()) pieces.push_back(std::move(ring));
    };
    auto walkFrom = [&](Id first) {
      loop.clear();
      used[first] = 1;
      const Id home = fragments_[first].from;
      loop.push_back(home);
      Id here = first;
      for (std::size_t steps = 0;; ++steps) {
        if (steps > count) lost();
        const Id node = fragments_[here].to;
        candidates.clear();
        for (Id k = start[node]; k < start[node + 1]; ++k) {
          if (!used[leaving[k]]) candidates.push_back(leaving[k]);
        }
        if (node == home) candidates.push_back(first);
        if (candidates.empty()) lost();
        const Id next =
            candidates.size() == 1 ? candidates[0] : nextAt(fragments_[here], candidates, right);
        if (next == first) break;
        loop.push_back(node);
        used[next] = 1;
        here = next;
      }
      // A loop through one node twice is split there into loops that pass each node once.
      stack.clear();
      std::vector<std::vector<Id>> split;
      for (Id id : loop) {
        if (at[id] != kNone) {
          split.emplace_back(stack.begin() + at[id], stack.end());
          for (std::size_t k = at[id] + 1; k < stack.size(); ++k) at[stack[k]] = kNone;
          stack.resize(at[id] + 1);
          continue;
        }
        at[id] = static_cast<Id>(stack.size());
        stack.push_back(id);
      }
      for (Id id : stack) at[id] = kNone;
      emit(stack);
      for (const std::vector<Id>& s : split) emit(s);
    };

    // Pieces start where the walk along ring 1 first meets them, from its first vertex off ring 2
    // on; at a point where the leading ring keeps nothing but the other ring does (a vertex on
    // the other ring, not a crossing), with the other ring.
    const int lead = op == PairOperation::Intersection ? 0 : 1;
    const std::vector<Id>& seq1 = sequence_[0];
    const std::size_t m1 = seq1.size(), m2 = sequence_[1].size();
    std::vector<Id>& position2 = position2_;
    position2.assign(nodes_.size(), kNone);
    for (std::size_t k = 0; k < m2; ++k) position2[sequence_[1][k]] = static_cast<Id>(k);
    std::size_t first = 0;
    while (first < m1 && nodes_[seq1[first]].onBoth()) ++first;
    if (first == m1) first = 0;
    for (std::size_t s = 0; s < m1; ++s) {
      const std::size_t k = (first + s) % m1;
      const Id node = seq1[k];
      if (!nodes_[node].onBoth()) continue;
      Id f1 = kept_[0][k], f2 = kNone;
      if (const std::size_t p = position2[node]; p != kNone) {
        f2 = op == PairOperation::Difference ? kept_[1][p == 0 ? m2 - 1 : p - 1] : kept_[1][p];
      }
      if (f1 != kNone && used[f1]) f1 = kNone;
      if (f2 != kNone && used[f2]) f2 = kNone;
      Id f = lead == 0 ? f1 : f2;
      if (f == kNone && !nodes_[node].crossing) f = lead == 0 ? f2 : f1;
      if (f != kNone) walkFrom(f);
    }
    for (int r = 0; r < 2; ++r) {
      for (Id f : kept_[r]) {
        if (f != kNone && !used[f]) walkFrom(f);
      }
    }
    return pieces;
  }

  // The piece closed, without repeated vertices and without vertices on a straight line
  // through their neighbours (decided exactly); empty when fewer than three vertices remain.
  static Contour tidied(const Contour& piece) {
    std::vector<double> x, y;
    x.reserve(piece.size() + 1);
    y.reserve(piece.size() + 1);
    for (std::size_t k = 0; k < piece.size(); ++k) {
      // Drop straight-run and repeated vertices against the kept ones.
      while (!x.empty() && x.back() == piece.x[k] && y.back() == piece.y[k]) {
        x.pop_back();
        y.pop_back();
      }
      x.push_back(piece.x[k]);
      y.push_back(piece.y[k]);
      while (x.size() >= 3) {
        const std::size_t n = x.size();
        if (orientationSign(x[n - 3], y[n - 3], x[n - 2], y[n - 2], x[n - 1], y[n - 1]) != 0) break;
        x.erase(x.end() - 2);
        y.erase(y.end() - 2);
        if (x[x.size() - 1] == x[x.size() - 2] && y[y.size() - 1] == y[y.size() - 2]) {
          x.pop_back();
          y.pop_back();
        }
      }
    }
    // Around the closing point.
    bool changed = true;
    while (changed && x.size() >= 3) {
      changed = false;
      const std::size_t n = x.size();
      if (x[n - 1] == x[0] && y[n - 1] == y[0]) {
        x.pop_back();
        y.pop_back();
        changed = true;
        continue;
      }
      if (orientationSign(x[n - 2], y[n - 2], x[n - 1], y[n - 1], x[0], y[0]) == 0) {
        x.pop_back();
        y.pop_back();
        changed = true;
        continue;
      }
      if (orientationSign(x[n - 1], y[n - 1], x[0], y[0], x[1], y[1]) == 0) {
        x.erase(x.begin());
        y.erase(y.begin());
        changed = true;
      }
    }
    if (x.size() < 3) return {};
    Contour out;
    out.x = std::move(x);
    out.y = std::move(y);
    appendVertex(out, out.x.front(), out.y.front());
    return out;
  }
};

}  // namespace

ContourList exactOverlay(const Contour& ring1, const Contour& ring2, PairOperation op) {
  thread_local Overlay overlay;
  overlay.reset(ring1, ring2);
  ContourList pieces = overlay.run(op);
  overlay.trim();
  return pieces;
}

}  // namespace calvian::polygon
