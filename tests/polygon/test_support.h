#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "polygon/contour.h"

namespace calvian::polygon::test {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A ring from its vertices, in order.
inline Contour ring(std::initializer_list<std::pair<double, double>> vertices) {
  Contour c;
  for (auto [x, y] : vertices) appendVertex(c, x, y);
  return c;
}

inline Contour xy(std::vector<double> x, std::vector<double> y) {
  return Contour{x, y};
}

inline Contour shiftedBy(Contour c, double dx, double dy) {
  for (double& v : c.x) v += dx;
  for (double& v : c.y) v += dy;
  return c;
}

// Equal vertex by vertex, NaN matching NaN.
inline ::testing::AssertionResult sameContour(const Contour& actual, const Contour& expected) {
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  bool ok = actual.size() == expected.size() && actual.y.size() == expected.y.size();
  for (std::size_t i = 0; ok && i < actual.size(); ++i) {
    ok = same(actual.x[i], expected.x[i]) && same(actual.y[i], expected.y[i]);
  }
  if (ok) return ::testing::AssertionSuccess();
  auto show = [](const Contour& c) {
    std::ostringstream s;
    s.precision(17);
    for (std::size_t i = 0; i < c.size(); ++i) s << "(" << c.x[i] << "," << c.y[i] << ") ";
    return s.str();
  };
  return ::testing::AssertionFailure()
         << "\n  actual:   " << show(actual) << "\n  expected: " << show(expected);
}

inline ::testing::AssertionResult sameList(const ContourList& actual, const ContourList& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "list of " << actual.size() << " items, expected " << expected.size();
  }
  for (std::size_t k = 0; k < actual.size(); ++k) {
    auto r = sameContour(actual[k], expected[k]);
    if (!r) return r << " (item " << k << ")";
  }
  return ::testing::AssertionSuccess();
}

// Area enclosed by NaN-separated rings: outer rings count positive, holes negative, whatever
// their direction, by the signed area of each ring.
inline double signedRingArea(const std::vector<double>& x, const std::vector<double>& y,
                             std::size_t from, std::size_t to) {
  // Relative to the first vertex, so that survey coordinates lose no digits.
  if (to <= from) return 0;
  const double x0 = x[from], y0 = y[from];
  double s = 0;
  for (std::size_t k = from; k < to; ++k) {
    const std::size_t j = k + 1 == to ? from : k + 1;
    s += (x[k] - x0) * (y[j] - y0) - (x[j] - x0) * (y[k] - y0);
  }
  return s / 2;  // counter-clockwise positive
}

// Area of a polygon (outer ring, NaN, holes): outer minus holes.
inline double polygonArea(const Contour& p) {
  double area = 0;
  std::size_t from = 0;
  bool outer = true;
  for (std::size_t i = 0; i <= p.size(); ++i) {
    if (i == p.size() || std::isnan(p.x[i])) {
      const double a = std::fabs(signedRingArea(p.x, p.y, from, i));
      area += outer ? a : -a;
      outer = false;
      from = i + 1;
    }
  }
  return area;
}

inline double setArea(const ContourList& set) {
  double a = 0;
  for (const Contour& p : set) a += polygonArea(p);
  return a;
}

// A seeded scatter of polygons for the operations on sets: star-shaped octagons about 1 across
// (vertices along the eight compass directions, at random distances from the centre), some with
// one or two octagonal holes. Each stands in its own cell of a lattice of 1.25 x 1.25 cells, so
// that the polygons of one set never overlap one another; a second set on a lattice shifted by
// half a cell overlaps polygons of the first singly and in chains. Built from the raw 64-bit
// generator and arithmetic alone, so that a seed gives the same doubles on every platform.
class Scatter {
 public:
  explicit Scatter(std::uint64_t seed) : rng_(seed) {}

  // `count` polygons in distinct cells of a `cellsAcross` x `cellsAcross` lattice whose corner
  // is at (offset, offset).
  PolygonSet polygons(std::size_t count, std::uint64_t cellsAcross, double offset) {
    constexpr double kCell = 1.25;
    std::vector<bool> taken(cellsAcross * cellsAcross, false);
    PolygonSet set;
    while (set.size() < count) {
      const std::uint64_t cell = rng_() % (cellsAcross * cellsAcross);
      if (taken[cell]) continue;
      taken[cell] = true;
      // The centre moves by up to an eighth of a cell, which keeps the polygon in its cell.
      const double cx =
          offset + kCell * (static_cast<double>(cell % cellsAcross) + 0.4 + 0.2 * unit());
      const double cy =
          offset + kCell * (static_cast<double>(cell / cellsAcross) + 0.4 + 0.2 * unit());
      Contour p = octagon(cx, cy, 0.4, 0.5, false);
      const std::uint64_t holes = rng_() % 3;
      for (std::uint64_t h = 0; h < holes; ++h) {
        // Well inside the outer ring and apart from each other.
        const double dx = holes == 1 ? 0.0 : (h == 0 ? -0.08 : 0.08);
        const double r = holes == 1 ? 0.1 : 0.05;
        const Contour hole = octagon(cx + dx, cy, 0.6 * r, r, true);
        appendVertex(p, kNaN, kNaN);
        appendRange(p, hole, 0, hole.size());
      }
      set.push_back(std::move(p));
    }
    return set;
  }

 private:
  std::mt19937_64 rng_;

  double unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }

  // Counter-clockwise, or clockwise for a hole; closed.
  Contour octagon(double cx, double cy, double rmin, double rmax, bool clockwise) {
    static const int kDirections[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                          {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    Contour c;
    for (int k = 0; k < 8; ++k) {
      const int d = clockwise ? (8 - k) % 8 : k;
      const double r = rmin + (rmax - rmin) * unit();
      appendVertex(c, cx + r * kDirections[d][0], cy + r * kDirections[d][1]);
    }
    appendVertex(c, c.x.front(), c.y.front());
    return c;
  }
};

// Holed squares on a lattice, as in the benchmarks but irregular: nx x ny cells of `pitch` from
// (x0, y0), each holding a square of `size` with a centred square hole of half that size (none
// when `holes` is false), turned by `angle` plus a seeded turn of up to `jitter` radians, its
// centre moved by up to `wobble` in x and y. With `repeats`, some squares give one of their
// vertices twice. Outer rings counter-clockwise, holes clockwise.
struct SquareLattice {
  double x0 = 0, y0 = 0;
  int nx = 4, ny = 4;
  double pitch = 10, size = 8, angle = 0, jitter = 0, wobble = 0;
  bool holes = true, repeats = false;
  std::uint64_t seed = 1;
};

inline PolygonSet holedSquares(const SquareLattice& g) {
  std::mt19937_64 rng(g.seed);
  auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };  // [0, 1)
  PolygonSet set;
  for (int i = 0; i < g.nx; ++i) {
    for (int j = 0; j < g.ny; ++j) {
      const double a = g.angle + g.jitter * (2 * unit() - 1);
      const double cx = g.x0 + g.pitch * i + g.wobble * (2 * unit() - 1);
      const double cy = g.y0 + g.pitch * j + g.wobble * (2 * unit() - 1);
      const double ca = std::cos(a), sa = std::sin(a), h = g.size / 2, q = g.size / 4;
      const std::uint64_t repeated = g.repeats ? rng() % 6 : 6;  // a corner, or none from 4 up
      Contour p;
      auto corners = [&](std::initializer_list<std::pair<double, double>> uv, bool allowRepeat) {
        std::uint64_t k = 0;
        for (auto [u, v] : uv) {
          const double x = cx + u * ca - v * sa, y = cy + u * sa + v * ca;
          appendVertex(p, x, y);
          if (allowRepeat && k++ == repeated) appendVertex(p, x, y);
        }
      };
      corners({{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}}, true);
      if (g.holes) {
        appendVertex(p, kNaN, kNaN);
        corners({{-q, -q}, {-q, q}, {q, q}, {q, -q}, {-q, -q}}, false);
      }
      set.push_back(std::move(p));
    }
  }
  return set;
}

// Outer rings and holes of a set, and their vertices.
inline std::size_t ringCount(const PolygonSet& set) {
  std::size_t n = 0;
  for (const Contour& p : set) {
    n += 1;
    for (double v : p.x) n += std::isnan(v) ? 1 : 0;
  }
  return n;
}

inline std::size_t vertexCount(const PolygonSet& set) {
  std::size_t n = 0;
  for (const Contour& p : set) {
    for (double v : p.x) n += std::isnan(v) ? 0 : 1;
  }
  return n;
}

}  // namespace calvian::polygon::test
