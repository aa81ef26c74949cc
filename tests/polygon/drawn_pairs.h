#pragma once

// Seeded pairs of polygon sets drawn the way a plan holds them: parcels made of grid cells at
// survey coordinates (every coordinate exact, so every area is exact), two sets separate,
// touching along part of an edge, touching at a vertex, meeting at a T, overlapping, or one in
// the other's hole; and every ring of every pair, of these and of the near-degenerate and
// near-coincident kinds, drawn again as a digitiser may leave it: in either direction (chosen
// ring by ring), with extra vertices on its straight runs and repeated vertices, from any start
// vertex, closed or open. Shared by the test suite's seeded sample and the long run.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exact_reference.h"
#include "near_coincident.h"
#include "near_degenerate.h"
#include "polygon/contour.h"

namespace calvian::polygon::test {

struct DrawnCase {
  std::string kind;    // what the two sets are
  std::string traits;  // how their rings are drawn: "cw", "extra", "repeat", "start", "open"
  PolygonSet a, b;
};

// Rings drawn again, each on its own: reversed, with vertices added on its edges (at the middle
// or a quarter, exactly on the edge wherever the edge's coordinates allow it), a vertex
// repeated, started at another vertex, left open.
class RingRedrawer {
 public:
  explicit RingRedrawer(std::mt19937_64& rng) : rng_(rng) {}

  PolygonSet set(const PolygonSet& in, std::set<std::string>& traits) {
    PolygonSet out;
    for (const Contour& p : in) out.push_back(polygon(p, traits));
    return out;
  }

  Contour polygon(const Contour& p, std::set<std::string>& traits) {
    Contour out;
    Contour ringNow;
    auto flush = [&] {
      if (!out.empty()) appendVertex(out, NAN, NAN);
      const Contour r = ring(ringNow, traits);
      appendRange(out, r, 0, r.size());
      ringNow = {};
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::isnan(p.x[i])) {
        flush();
        continue;
      }
      appendVertex(ringNow, p.x[i], p.y[i]);
    }
    flush();
    return out;
  }

  Contour ring(const Contour& closed, std::set<std::string>& traits) {
    std::vector<std::pair<double, double>> v;
    for (std::size_t i = 0; i < closed.size(); ++i) v.emplace_back(closed.x[i], closed.y[i]);
    while (v.size() > 1 && v.back() == v.front()) v.pop_back();
    if (v.size() < 3) return closed;
    if (coin(3)) {
      std::vector<std::pair<double, double>> w;
      for (std::size_t k = 0; k < v.size(); ++k) {
        w.push_back(v[k]);
        if (!coin(2)) continue;
        const auto [x0, y0] = v[k];
        const auto [x1, y1] = v[(k + 1) % v.size()];
        const double t = std::array{0.5, 0.25, 0.75}[rng_() % 3];
        w.emplace_back(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
        traits.insert("extra");
      }
      v = std::move(w);
    }
    if (coin(4)) {
      const std::size_t k = rng_() % v.size();
      v.insert(v.begin() + static_cast<std::ptrdiff_t>(k), v[k]);
      traits.insert("repeat");
    }
    if (coin(2)) {
      std::reverse(v.begin(), v.end());
      traits.insert("cw");  // the ring runs the other way than it was made
    }
    if (coin(2)) {
      std::rotate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rng_() % v.size()), v.end());
      traits.insert("start");
    }
    Contour out;
    for (const auto& [x, y] : v) appendVertex(out, x, y);
    if (coin(3)) {
      traits.insert("open");
    } else {
      appendVertex(out, v.front().first, v.front().second);
    }
    return out;
  }

 private:
  std::mt19937_64& rng_;
  bool coin(int oneIn) { return rng_() % static_cast<unsigned>(oneIn) == 0; }
};

// Parcels made of square cells of an integer grid: a set of cells becomes one polygon for each
// group of cells joined by edges, its outer ring counter-clockwise and its holes clockwise, with
// a vertex at every cell corner along its edges.
class GridParcels {
 public:
  using Cell = std::pair<int, int>;
  using Cells = std::set<Cell>;

  GridParcels(std::mt19937_64& rng, double x0, double y0, double side)
      : rng_(rng), x0_(x0), y0_(y0), side_(side) {}

  // A blob of about n cells grown from (i, j).
  Cells blob(int i, int j, int n) {
    Cells c{{i, j}};
    std::vector<Cell> list{{i, j}};
    while (static_cast<int>(c.size()) < n) {
      const Cell from = list[rng_() % list.size()];
      static constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      const int d = static_cast<int>(rng_() % 4);
      const Cell to{from.first + kStep[d][0], from.second + kStep[d][1]};
      if (c.insert(to).second) list.push_back(to);
    }
    return c;
  }

  // Cells that touch only at a corner (cells or the places between them) get a cell between
  // them, so that every ring is simple.
  static void noCornerContacts(Cells& c) {
    for (bool changed = true; changed;) {
      changed = false;
      std::vector<Cell> add;
      for (const auto& [i, j] : c) {
        for (int di : {-1, 1}) {
          for (int dj : {-1, 1}) {
            const bool side1 = c.count({i + di, j}) != 0, side2 = c.count({i, j + dj}) != 0;
            if (c.count({i + di, j + dj}) != 0 && !side1 && !side2) add.push_back({i + di, j});
          }
        }
      }
      for (const Cell& a : add) changed = c.insert(a).second || changed;
    }
  }

  // The polygons of the cells.
  PolygonSet polygons(const Cells& cells) const {
    // Edges with the cell on their left, from corner to corner.
    std::map<Cell, Cell> next;
    for (const auto& [i, j] : cells) {
      auto has = [&](int a, int b) { return cells.count({a, b}) != 0; };
      if (!has(i, j - 1)) next[{i, j}] = {i + 1, j};
      if (!has(i + 1, j)) next[{i + 1, j}] = {i + 1, j + 1};
      if (!has(i, j + 1)) next[{i + 1, j + 1}] = {i, j + 1};
      if (!has(i - 1, j)) next[{i, j + 1}] = {i, j};
    }
    std::vector<std::vector<Cell>> loops;
    std::set<Cell> seen;
    for (const auto& [start, to] : next) {
      if (seen.count(start) != 0) continue;
      std::vector<Cell> loop;
      for (Cell at = start; seen.insert(at).second; at = next.at(at)) loop.push_back(at);
      loops.push_back(std::move(loop));
    }
    // Outer rings run counter-clockwise; a hole belongs to the smallest outer ring around it.
    auto twiceArea = [](const std::vector<Cell>& l) {
      long long s = 0;
      for (std::size_t k = 0; k < l.size(); ++k) {
        const Cell& a = l[k];
        const Cell& b = l[(k + 1) % l.size()];
        s +=
            static_cast<long long>(a.first) * b.second - static_cast<long long>(b.first) * a.second;
      }
      return s;
    };
    auto inside = [](const std::vector<Cell>& l, double px, double py) {
      bool in = false;
      for (std::size_t k = 0, m = l.size() - 1; k < l.size(); m = k++) {
        const double xi = l[k].first, yi = l[k].second, xm = l[m].first, ym = l[m].second;
        if ((yi > py) != (ym > py) && px < (xm - xi) * (py - yi) / (ym - yi) + xi) in = !in;
      }
      return in;
    };
    std::vector<std::size_t> outers;
    for (std::size_t k = 0; k < loops.size(); ++k) {
      if (twiceArea(loops[k]) > 0) outers.push_back(k);
    }
    std::vector<std::vector<std::size_t>> holesOf(outers.size());
    for (std::size_t k = 0; k < loops.size(); ++k) {
      if (twiceArea(loops[k]) > 0) continue;
      // A point just inside the hole, off the grid lines: beside its first edge.
      const Cell &a = loops[k][0], &b = loops[k][1];
      const double px = (a.first + b.first) / 2.0 + (b.second - a.second) * -0.25;
      const double py = (a.second + b.second) / 2.0 + (b.first - a.first) * 0.25;
      std::size_t best = outers.size();
      for (std::size_t o = 0; o < outers.size(); ++o) {
        if (!inside(loops[outers[o]], px, py)) continue;
        if (best == outers.size() || twiceArea(loops[outers[o]]) < twiceArea(loops[outers[best]])) {
          best = o;
        }
      }
      if (best < outers.size()) holesOf[best].push_back(k);
    }
    PolygonSet out;
    for (std::size_t o = 0; o < outers.size(); ++o) {
      Contour p = ringOf(loops[outers[o]]);
      for (std::size_t h : holesOf[o]) {
        appendVertex(p, NAN, NAN);
        const Contour r = ringOf(loops[h]);
        appendRange(p, r, 0, r.size());
      }
      out.push_back(std::move(p));
    }
    return out;
  }

  double x(double i) const { return x0_ + i * side_; }
  double y(double j) const { return y0_ + j * side_; }

 private:
  std::mt19937_64& rng_;
  double x0_, y0_, side_;

  Contour ringOf(const std::vector<Cell>& l) const {
    Contour c;
    for (const auto& [i, j] : l) appendVertex(c, x(i), y(j));
    appendVertex(c, c.x.front(), c.y.front());
    return c;
  }
};

// The kinds of pairs: parcels of grid cells in each kind of contact, the near-degenerate kinds
// and the near-coincident kinds, every ring drawn again.
class DrawnPairs {
 public:
  DrawnPairs(std::uint64_t seed, double bx, double by)
      : rng_(seed),
        bx_(bx),
        by_(by),
        degenerate_(seed ^ 0x5DEECE66DULL, bx, by),
        coincident_(seed ^ 0xB5026F5AA96619E9ULL, bx, by) {}

  static constexpr int kGridKinds = 7;
  static constexpr int kindCount() {
    return kGridKinds + NearDegenerate::kindCount() + NearCoincident::kindCount();
  }

  DrawnCase make(int kind) {
    DegenerateCase c;
    // A few pairs the builders make hold a ring that crosses itself: they are made again.
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (kind < kGridKinds) {
        c = gridPair(kind);
      } else if (kind < kGridKinds + NearDegenerate::kindCount()) {
        c = degenerate_.make(kind - kGridKinds);
      } else {
        c = coincident_.make(kind - kGridKinds - NearDegenerate::kindCount());
      }
      if (valid(c.a) && valid(c.b)) break;
    }
    std::set<std::string> traits;
    RingRedrawer redraw(rng_);
    DrawnCase out{c.name, {}, redraw.set(c.a, traits), redraw.set(c.b, traits)};
    for (const std::string& t : traits) out.traits += (out.traits.empty() ? "" : " ") + t;
    return out;
  }

  // Two sets of grid parcels: 0 separate, 1 touching along part of an edge, 2 touching at a
  // vertex, 3 meeting at a T, 4 overlapping, 5 one inside the other's hole, 6 a parcel with a
  // hole against parcels along the hole's edges.
  DegenerateCase gridPair(int contact) {
    static constexpr double kSides[] = {0.5, 1, 2, 2.5, 5, 10};
    const double side = kSides[rng_() % 6];
    GridParcels grid(rng_, std::round(bx_) + static_cast<double>(rng_() % 64) * side,
                     std::round(by_) + static_cast<double>(rng_() % 64) * side, side);
    using Cells = GridParcels::Cells;
    auto clean = [](Cells c) {
      GridParcels::noCornerContacts(c);
      return c;
    };
    auto shiftedCells = [](const Cells& c, int di, int dj) {
      Cells s;
      for (const auto& [i, j] : c) s.insert({i + di, j + dj});
      return s;
    };
    auto common = [](const Cells& a, const Cells& b) {
      for (const auto& c : b) {
        if (a.count(c) != 0) return true;
      }
      return false;
    };
    // Cells of b beside cells of a: across an edge, or across a corner only.
    auto touchCount = [](const Cells& a, const Cells& b, bool corner) {
      int n = 0;
      for (const auto& [i, j] : b) {
        for (int di = -1; di <= 1; ++di) {
          for (int dj = -1; dj <= 1; ++dj) {
            if ((di == 0 && dj == 0) || ((di != 0 && dj != 0) != corner)) continue;
            if (a.count({i + di, j + dj}) != 0) ++n;
          }
        }
      }
      return n;
    };
    const Cells a = clean(grid.blob(0, 0, 4 + static_cast<int>(rng_() % 14)));
    static const char* kNames[] = {
        "grid, separate",    "grid, along part of an edge", "grid, at a vertex", "grid, T",
        "grid, overlapping", "grid, inside a hole",         "grid, along a hole"};
    DegenerateCase out{kNames[contact], grid.polygons(a), {}};
    if (contact == 3) {
      out.b = {tAgainst(out.a)};
      return out;
    }
    if (contact == 5) {
      return insideAHole(grid);
    }
    if (contact == 6) {
      return alongAHole(grid);
    }
    for (int attempt = 0; attempt < 400; ++attempt) {
      const Cells b0 = clean(grid.blob(0, 0, 3 + static_cast<int>(rng_() % 12)));
      const Cells b =
          shiftedCells(b0, static_cast<int>(rng_() % 15) - 7, static_cast<int>(rng_() % 15) - 7);
      const bool overlap = common(a, b);
      const int edges = overlap ? 0 : touchCount(a, b, false);
      const int corners = overlap ? 0 : touchCount(a, b, true);
      const bool fits = (contact == 0 && !overlap && edges == 0 && corners == 0) ||
                        (contact == 1 && !overlap && edges > 0) ||
                        (contact == 2 && !overlap && edges == 0 && corners > 0) ||
                        (contact == 4 && overlap);
      if (!fits) continue;
      out.b = grid.polygons(b);
      // Sometimes a second parcel of the first set, apart from everything.
      if (rng_() % 3 == 0) {
        const Cells far = shiftedCells(clean(grid.blob(0, 0, 3)), 60, 0);
        for (Contour& p : grid.polygons(far)) out.a.push_back(std::move(p));
      }
      return out;
    }
    out.b = grid.polygons(shiftedCells(a, 40, 0));
    out.name = kNames[0];
    return out;
  }

 private:
  std::mt19937_64 rng_;
  double bx_, by_;
  NearDegenerate degenerate_;

  static bool valid(const PolygonSet& set) {
    for (const Contour& p : set) {
      if (!ringFault(p).empty()) return false;
    }
    return true;
  }

  NearCoincident coincident_;

  // A triangle whose tip stands on the middle of an edge of a cell of a parcel's outer ring, its
  // base away from the parcel, or reaching into it.
  Contour tAgainst(const PolygonSet& parcels) {
    const Contour& p = parcels.front();
    std::size_t n = 0;
    while (n < p.size() && !std::isnan(p.x[n])) ++n;
    const std::size_t k = rng_() % (n - 1);
    const double ax = p.x[k], ay = p.y[k], ex = p.x[k + 1], ey = p.y[k + 1];
    const double mx = ax + (ex - ax) / 2, my = ay + (ey - ay) / 2;
    const double tx = (ex - ax), ty = (ey - ay);      // one cell long
    const double out = rng_() % 3 == 0 ? -1.0 : 1.0;  // the outward normal is (ty, -tx)
    const double h = static_cast<double>(1 + rng_() % 3),
                 w = 0.5 * static_cast<double>(1 + rng_() % 3);
    Contour t;
    appendVertex(t, mx, my);
    appendVertex(t, mx + out * h * ty + w * tx, my - out * h * tx + w * ty);
    appendVertex(t, mx + out * h * ty - w * tx, my - out * h * tx - w * ty);
    appendVertex(t, mx, my);
    return t;
  }

  // A parcel with a hole, and parcels grown from a cell beside the hole's edge, inside the hole
  // or outside it: they run along pieces of the hole's edges and share its corners, and may
  // enclose with the hole a pocket of the parcel that neither covers. Or a second parcel whose
  // hole is such a blob, so that the two holes enclose the pocket.
  DegenerateCase alongAHole(GridParcels& grid) {
    using Cells = GridParcels::Cells;
    using Cell = GridParcels::Cell;
    const int hw = 1 + static_cast<int>(rng_() % 4), hh = 1 + static_cast<int>(rng_() % 4);
    const int w = hw + 6, h = hh + 6, hi = 3, hj = 3;
    Cells outer, hole;
    for (int i = 0; i < w; ++i) {
      for (int j = 0; j < h; ++j) {
        const bool inHole = i >= hi && i < hi + hw && j >= hj && j < hj + hh;
        (inHole ? hole : outer).insert({i, j});
      }
    }
    // A cell of the hole's edge, on either side of it.
    const Cell edge = *std::next(hole.begin(), static_cast<std::ptrdiff_t>(rng_() % hole.size()));
    const int side = static_cast<int>(rng_() % 4);
    static constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    Cell seed = edge;
    if (rng_() % 2 == 0) seed = {edge.first + kStep[side][0], edge.second + kStep[side][1]};
    Cells blob;
    const Cell beside{edge.first + kStep[side][0], edge.second + kStep[side][1]};
    if (hole.count(beside) == 0 && rng_() % 2 == 0) {
      // The cells around a parcel cell beside the hole, but for those of the hole, and a cell of
      // the hole beside them: with the hole they enclose that parcel cell.
      std::vector<Cell> reach;
      for (int di = -1; di <= 1; ++di) {
        for (int dj = -1; dj <= 1; ++dj) {
          const Cell c{beside.first + di, beside.second + dj};
          if ((di == 0 && dj == 0) || hole.count(c) != 0) continue;
          blob.insert(c);
          for (const auto& d : kStep) {
            const Cell h{c.first + d[0], c.second + d[1]};
            if (hole.count(h) != 0) reach.push_back(h);
          }
        }
      }
      if (!reach.empty()) blob.insert(reach[rng_() % reach.size()]);
      seed = *blob.begin();
    } else {
      blob = grid.blob(seed.first, seed.second, 2 + static_cast<int>(rng_() % 7));
    }
    GridParcels::noCornerContacts(blob);
    DegenerateCase out{"grid, along a hole", grid.polygons(outer), {}};
    if (rng_() % 3 != 0) {
      out.b = grid.polygons(blob);
    } else {
      // The blob as the hole of a parcel reaching one cell beyond it.
      int i0 = seed.first, i1 = seed.first, j0 = seed.second, j1 = seed.second;
      for (const auto& [i, j] : blob) {
        i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
      }
      Cells holed;
      for (int i = i0 - 1; i <= i1 + 1; ++i) {
        for (int j = j0 - 1; j <= j1 + 1; ++j) {
          if (blob.count({i, j}) == 0) holed.insert({i, j});
        }
      }
      out.b = grid.polygons(holed);
    }
    if (rng_() % 2 == 0) std::swap(out.a, out.b);
    return out;
  }

  // A parcel with a hole, and parcels in the hole: the whole hole, or cells of it touching its
  // edge or not.
  DegenerateCase insideAHole(GridParcels& grid) {
    const int hw = 2 + static_cast<int>(rng_() % 4), hh = 2 + static_cast<int>(rng_() % 4);
    const int w = hw + 2 + static_cast<int>(rng_() % 3), h = hh + 2 + static_cast<int>(rng_() % 3);
    const int hi = 1 + static_cast<int>(rng_() % static_cast<unsigned>(w - hw - 1));
    const int hj = 1 + static_cast<int>(rng_() % static_cast<unsigned>(h - hh - 1));
    GridParcels::Cells outer, hole;
    for (int i = 0; i < w; ++i) {
      for (int j = 0; j < h; ++j) {
        const bool inHole = i >= hi && i < hi + hw && j >= hj && j < hj + hh;
        (inHole ? hole : outer).insert({i, j});
      }
    }
    GridParcels::Cells inner;
    if (rng_() % 3 == 0) {
      inner = hole;
    } else {
      for (const auto& c : hole) {
        if (rng_() % 2 == 0) inner.insert(c);
      }
      if (inner.empty()) inner.insert(*hole.begin());
      GridParcels::noCornerContacts(inner);
    }
    DegenerateCase out{"grid, inside a hole", grid.polygons(outer), grid.polygons(inner)};
    if (rng_() % 2 == 0) std::swap(out.a, out.b);
    return out;
  }
};

}  // namespace calvian::polygon::test
