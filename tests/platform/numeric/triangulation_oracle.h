#pragma once

// The Delaunay triangulation made in strips checked against an exact oracle: CGAL's plain
// Delaunay triangulation of the same points and CGAL's exact predicates. Used by the tests and by
// the long run in the benchmarks; needs -frounding-math, as CGAL's interval filters do.
//
// What is checked, and why it is sound where points lie on one circle. A set of triangles is
// the Delaunay triangulation of the points when
//  1. it is a triangulation of their hull: every corner is a point (the lowest index at its
//     position), every triangle turns counter-clockwise (exact orientation), each directed edge
//     belongs to one triangle at most, an edge is met from the other side exactly where the
//     triangle's neighbour is, and the edges met from one side only are the hull's;
//  2. it has as many triangles as CGAL's (2v - 2 - h for v positions and h hull edges): with 1,
//     the triangles cover the hull once;
//  3. no point lies strictly inside the circle of any triangle (exact in-circle), checked
//     across every edge (locally Delaunay everywhere, with 1, is Delaunay) and against every
//     point near the triangle, those of the neighbouring strips included.
// Where four or more points lie on one empty circle, 1-3 allow any triangulation of their
// polygon. CGAL breaks those ties by a symbolic perturbation that depends on the points'
// positions alone, so its triangulation is unique, and the strips promise CGAL's triangles: 4.
// the set of triangles equals CGAL's. The number of triangles whose circle holds a fourth point
// is counted, to show that a fixture reaches those ties.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/numeric/triangulation.h"
#include "platform/numeric/triangulation_strips.h"

namespace calvian::num::oracle {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Plain = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

using Corners = std::array<int, 3>;

// The corners turned so that the lowest comes first (the turn is kept).
inline Corners turned(Corners c) {
  const auto low = std::min_element(c.begin(), c.end()) - c.begin();
  std::rotate(c.begin(), c.begin() + low, c.end());
  return c;
}

inline std::uint64_t edgeKey(int from, int to) {
  return std::uint64_t(std::uint32_t(from)) << 32 | std::uint32_t(to);
}

// What the check found: empty when the triangulation is right.
struct Verdict {
  std::vector<std::string> faults;
  std::size_t triangles = 0;
  std::size_t tiedTriangles = 0;    // CGAL's triangles whose circle holds a fourth point
  std::size_t crossingCuts = 0;     // triangles with corners in more than one strip
  std::size_t testedAcrossCut = 0;  // in-circle tests of a point of another strip
  std::size_t strips = 0;
  bool ok() const { return faults.empty(); }
  void fault(std::string what) {
    if (faults.size() < 20) faults.push_back(std::move(what));
  }
};

// For each point, the lowest index at its position (a zero of either sign is one position).
inline std::vector<int> representatives(const std::vector<double>& x,
                                        const std::vector<double>& y) {
  std::vector<int> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (x[a] != x[b]) return x[a] < x[b];
    if (y[a] != y[b]) return y[a] < y[b];
    return a < b;
  });
  std::vector<int> rep(x.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    rep[i] = k > 0 && x[order[k - 1]] == x[i] && y[order[k - 1]] == y[i] ? rep[order[k - 1]] : i;
  }
  return rep;
}

// CGAL's plain Delaunay triangulation of the distinct positions, each vertex holding the lowest
// index at its position.
inline void plainTriangulation(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<int>& rep, Plain& dt) {
  std::vector<std::pair<Point, int>> points;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (rep[i] == int(i)) points.push_back({Point(x[i], y[i]), int(i)});
  dt.insert(points.begin(), points.end());
}

// Which strip each point lies in, as the triangulation cuts them.
inline std::vector<int> stripOfPoints(const std::vector<double>& x, const std::vector<double>& y) {
  const auto cuts = detail::stripCuts(x, y, detail::stripCount(x.size()));
  std::vector<int> strip(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) strip[i] = int(cuts.stripOf(x[i], y[i]));
  return strip;
}

// Points in square cells, to find those near a circle: about four cells a point, at most 4 Mi.
class Cells {
 public:
  Cells(const std::vector<double>& x, const std::vector<double>& y, const std::vector<int>& rep) {
    x0_ = *std::min_element(x.begin(), x.end());
    y0_ = *std::min_element(y.begin(), y.end());
    const double w = *std::max_element(x.begin(), x.end()) - x0_;
    const double h = *std::max_element(y.begin(), y.end()) - y0_;
    const double cells = std::min(4.0 * double(x.size()), double(1 << 22));
    size_ = std::sqrt(std::max(w * h, 1e-300) / cells);
    size_ = std::max({size_, w / 4096, h / 4096, 1e-12});
    nx_ = long(w / size_) + 1;
    ny_ = long(h / size_) + 1;
    first_.assign(std::size_t(nx_ * ny_) + 1, 0);
    for (std::size_t i = 0; i < x.size(); ++i)
      if (rep[i] == int(i)) ++first_[std::size_t(cell(x[i], y[i])) + 1];
    for (std::size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    points_.resize(first_.back());
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (std::size_t i = 0; i < x.size(); ++i)
      if (rep[i] == int(i)) points_[next[std::size_t(cell(x[i], y[i]))]++] = int(i);
  }
  // Calls visit(i) for every point in a cell meeting [x0, x1] x [y0, y1].
  template <typename Visit>
  void within(double x0, double x1, double y0, double y1, Visit&& visit) const {
    const long i0 = clampX(x0), i1 = clampX(x1), j0 = clampY(y0), j1 = clampY(y1);
    for (long i = i0; i <= i1; ++i)
      for (long j = j0; j <= j1; ++j) {
        const std::size_t c = std::size_t(i * ny_ + j);
        for (std::size_t k = first_[c]; k < first_[c + 1]; ++k) visit(points_[k]);
      }
  }

 private:
  long clampX(double v) const {
    return std::clamp<long>(long(std::floor((v - x0_) / size_)), 0, nx_ - 1);
  }
  long clampY(double v) const {
    return std::clamp<long>(long(std::floor((v - y0_) / size_)), 0, ny_ - 1);
  }
  long cell(double x, double y) const { return clampX(x) * ny_ + clampY(y); }
  double x0_ = 0, y0_ = 0, size_ = 1;
  long nx_ = 1, ny_ = 1;
  std::vector<std::size_t> first_;
  std::vector<int> points_;
};

// Checks `tri`, made of the points x, y, against CGAL's plain triangulation and its exact
// predicates (see the top of this file).
inline Verdict check(const std::vector<double>& x, const std::vector<double>& y,
                     const Triangulation& tri) {
  Verdict v;
  const std::vector<int> rep = representatives(x, y);
  Plain dt;
  plainTriangulation(x, y, rep, dt);
  const auto at = [&](int i) { return Point(x[std::size_t(i)], y[std::size_t(i)]); };
  v.triangles = tri.triangleCount();
  if (dt.dimension() < 2) {
    if (!tri.degenerate()) v.fault("CGAL finds no triangle, the strips do");
    return v;
  }
  if (tri.degenerate()) {
    v.fault("the strips find no triangle");
    return v;
  }
  // 1. A triangulation of the hull.
  const int n = int(x.size());
  std::unordered_map<std::uint64_t, int> edgeOf;
  edgeOf.reserve(3 * tri.triangleCount());
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    const Corners c = tri.triangle(int(t));
    bool cornersOk = true;
    for (const int p : c) cornersOk = cornersOk && p >= 0 && p < n && rep[std::size_t(p)] == p;
    if (!cornersOk || c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
      v.fault("triangle " + std::to_string(t) + " has a corner that is no point of its own");
      continue;
    }
    if (CGAL::orientation(at(c[0]), at(c[1]), at(c[2])) != CGAL::LEFT_TURN)
      v.fault("triangle " + std::to_string(t) + " does not turn counter-clockwise");
    for (int k = 0; k < 3; ++k)
      if (!edgeOf.emplace(edgeKey(c[(k + 1) % 3], c[(k + 2) % 3]), int(t)).second)
        v.fault("edge of triangle " + std::to_string(t) + " is covered twice from one side");
  }
  std::size_t hullEdges = 0;
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    const Corners c = tri.triangle(int(t));
    for (int k = 0; k < 3; ++k) {
      const int from = c[(k + 1) % 3], to = c[(k + 2) % 3];
      const auto back = edgeOf.find(edgeKey(to, from));
      const int across = back == edgeOf.end() ? -1 : back->second;
      if (tri.neighbours(int(t))[k] != across)
        v.fault("triangle " + std::to_string(t) + " names neighbour " +
                std::to_string(tri.neighbours(int(t))[k]) + " across edge " + std::to_string(k) +
                ", the triangle there is " + std::to_string(across));
      if (across < 0) ++hullEdges;
    }
  }
  std::size_t plainHull = 0;
  for (auto f = dt.all_faces_begin(); f != dt.all_faces_end(); ++f) {
    if (!dt.is_infinite(f)) continue;
    const int i = f->index(dt.infinite_vertex());
    // The finite edge of an infinite face runs clockwise round the hull: the triangle inside has
    // it the other way round.
    const int from = f->vertex(dt.ccw(i))->info(), to = f->vertex(dt.cw(i))->info();
    ++plainHull;
    if (!edgeOf.count(edgeKey(to, from)) || edgeOf.count(edgeKey(from, to)))
      v.fault("hull edge " + std::to_string(to) + "-" + std::to_string(from) +
              " is not an edge met from one side only");
  }
  if (hullEdges != plainHull)
    v.fault(std::to_string(hullEdges) + " edges met from one side, the hull has " +
            std::to_string(plainHull));
  // 2. As many triangles as CGAL's.
  if (tri.triangleCount() != dt.number_of_faces())
    v.fault(std::to_string(tri.triangleCount()) + " triangles, CGAL has " +
            std::to_string(dt.number_of_faces()));
  // 3. Empty circles: across every edge, and against every point near each triangle.
  const std::vector<int> strip = stripOfPoints(x, y);
  v.strips = detail::stripCount(x.size());
  const Cells cells(x, y, rep);
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    const Corners c = tri.triangle(int(t));
    const auto own = [&](int p) { return p >= 0 && p < n && rep[std::size_t(p)] == p; };
    if (!own(c[0]) || !own(c[1]) || !own(c[2])) continue;
    const Point a = at(c[0]), b = at(c[1]), d = at(c[2]);
    for (int k = 0; k < 3; ++k) {
      const int across = tri.neighbours(int(t))[k];
      if (across < 0 || std::size_t(across) >= tri.triangleCount()) continue;
      const Corners o = tri.triangle(across);
      for (const int p : o)
        if (own(p) && p != c[0] && p != c[1] && p != c[2] &&
            CGAL::side_of_oriented_circle(a, b, d, at(p)) == CGAL::ON_POSITIVE_SIDE)
          v.fault("triangle " + std::to_string(t) + " is not Delaunay across edge " +
                  std::to_string(k));
    }
    const int home = strip[std::size_t(c[0])];
    const bool crossing = strip[std::size_t(c[1])] != home || strip[std::size_t(c[2])] != home;
    v.crossingCuts += crossing;
    if (CGAL::orientation(a, b, d) != CGAL::LEFT_TURN) continue;
    const Point centre = CGAL::circumcenter(a, b, d);
    const double r = std::sqrt(CGAL::squared_distance(centre, a));
    const double reach = r * (1 + 1e-6) + 1e-6;
    cells.within(centre.x() - reach, centre.x() + reach, centre.y() - reach, centre.y() + reach,
                 [&](int p) {
                   if (p == c[0] || p == c[1] || p == c[2]) return;
                   const int s = strip[std::size_t(p)];
                   v.testedAcrossCut += s != home;
                   if (CGAL::side_of_oriented_circle(a, b, d, at(p)) == CGAL::ON_POSITIVE_SIDE)
                     v.fault("point " + std::to_string(p) + (s != home ? " of another strip" : "") +
                             " lies inside the circle of triangle " + std::to_string(t));
                 });
  }
  // 4. CGAL's triangles, and how many of them are tied on one circle.
  std::vector<Corners> mine, plain;
  for (std::size_t t = 0; t < tri.triangleCount(); ++t)
    mine.push_back(turned(tri.triangle(int(t))));
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
    plain.push_back(turned({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()}));
    for (int k = 0; k < 3; ++k) {
      if (dt.is_infinite(f->neighbor(k))) continue;
      if (CGAL::side_of_oriented_circle(f->vertex(0)->point(), f->vertex(1)->point(),
                                        f->vertex(2)->point(), dt.mirror_vertex(f, k)->point()) ==
          CGAL::ON_ORIENTED_BOUNDARY) {
        ++v.tiedTriangles;
        break;
      }
    }
  }
  std::sort(mine.begin(), mine.end());
  std::sort(plain.begin(), plain.end());
  if (mine != plain) {
    std::vector<Corners> extra, missing;
    std::set_difference(mine.begin(), mine.end(), plain.begin(), plain.end(),
                        std::back_inserter(extra));
    std::set_difference(plain.begin(), plain.end(), mine.begin(), mine.end(),
                        std::back_inserter(missing));
    v.fault(std::to_string(extra.size()) + " triangles not CGAL's, " +
            std::to_string(missing.size()) + " of CGAL's missing");
  }
  // Each point's triangle holds it; the points that share a position with a lower index have
  // none.
  for (int i = 0; i < n; ++i) {
    const int t = tri.triangleOf(i);
    if (rep[std::size_t(i)] != i) {
      if (t != -1) v.fault("point " + std::to_string(i) + " shares a position, yet has a triangle");
      continue;
    }
    if (t < 0 || std::size_t(t) >= tri.triangleCount()) {
      v.fault("point " + std::to_string(i) + " has no triangle");
      continue;
    }
    const Corners c = tri.triangle(t);
    if (std::find(c.begin(), c.end(), i) == c.end())
      v.fault("point " + std::to_string(i) + " is no corner of its triangle " + std::to_string(t));
  }
  return v;
}

}  // namespace calvian::num::oracle
