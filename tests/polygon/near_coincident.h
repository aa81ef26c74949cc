#pragma once

// Seeded builder of pairs whose boundaries coincide only to rounding, as survey data make them:
// parcels sharing a slanted edge, vertices rounded onto another polygon's edge, grids turned
// about a survey point, shifted copies and jittered second sets. Shared by the tests and the
// long run.

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "near_degenerate.h"
#include "polygon/contour.h"

namespace calvian::polygon::test {

// Seeded builder of one kind of near-coincident pair around a base point.
class NearCoincident {
 public:
  NearCoincident(std::uint64_t seed, double bx, double by) : rng_(seed), bx_(bx), by_(by) {}

  // Kind k of kindCount().
  static constexpr int kindCount() { return 5; }
  DegenerateCase make(int kind) {
    switch (kind) {
      case 0:
        return sharedEdge();
      case 1:
        return verticesOnEdge();
      case 2:
        return turnedGrids();
      case 3:
        return shiftedCopy();
      default:
        return jitteredSet();
    }
  }

  // Two parcels on either side of one slanted edge, or overlapping along it; the second takes
  // its end points on the edge's line by construction (rounded), the first may hold a vertex
  // built on the edge too.
  DegenerateCase sharedEdge() {
    const double phi = between(0, 2 * M_PI), length = between(40, 90);
    const double dx = std::cos(phi), dy = std::sin(phi), nx = -dy, ny = dx;
    const double ax = bx_ + between(-20, 20), ay = by_ + between(-20, 20);
    const double bx = ax + length * dx, by = ay + length * dy;
    auto onLine = [&](double t) { return std::pair{ax + t * (bx - ax), ay + t * (by - ay)}; };
    Contour p;
    appendVertex(p, ax, ay);
    if (coin()) {
      const auto [ex, ey] = onLine(between(0.2, 0.8));
      appendVertex(p, ex, ey);
    }
    appendVertex(p, bx, by);
    const double d1 = between(20, 50), d2 = between(20, 50);
    const double s1 = between(-10, 10), s2 = between(-10, 10), s3 = between(-10, 10),
                 s4 = between(-10, 10);
    appendVertex(p, bx + d1 * nx + s1 * dx, by + d1 * ny + s2 * dy);
    appendVertex(p, ax + d2 * nx + s3 * dx, ay + d2 * ny + s4 * dy);
    close(p);

    const auto [cx, cy] = coin() ? std::pair{ax, ay} : onLine(between(-0.3, 0.3));
    const auto [ex, ey] = coin() ? std::pair{bx, by} : onLine(between(0.7, 1.3));
    const double side = coin() ? -1.0 : 1.0, e1 = between(5, 15), e2 = between(5, 15);
    Contour q;
    appendVertex(q, ex, ey);
    appendVertex(q, cx, cy);
    appendVertex(q, cx + side * e1 * nx, cy + side * e1 * ny);
    appendVertex(q, ex + side * e2 * nx, ey + side * e2 * ny);
    close(q);
    return {"shared edge", {p}, {q}};
  }

  // A parcel and a second one with two vertices rounded onto an edge of the first, or a little
  // off it, lying outside the first or reaching into it.
  DegenerateCase verticesOnEdge() {
    const Contour p = parcel(bx_, by_, 30, 60);
    const std::size_t k = rng_() % 4;
    const double ax = p.x[k], ay = p.y[k], bx = p.x[k + 1], by = p.y[k + 1];
    const double length = std::hypot(bx - ax, by - ay);
    const double nx = (by - ay) / length, ny = -(bx - ax) / length;  // outwards
    auto onEdge = [&](double t) {
      const double off = coin() ? 0.0 : between(-1.6e-11, 1.6e-11);
      return std::pair{ax + t * (bx - ax) + off * nx, ay + t * (by - ay) + off * ny};
    };
    const double t1 = between(0.05, 0.45), t2 = between(0.55, 0.95);
    const auto [v1x, v1y] = onEdge(t1);
    const auto [v2x, v2y] = onEdge(t2);
    const double side = rng_() % 3 == 0 ? -1.0 : 1.0;
    const double h1 = between(10, 40), h2 = between(10, 40), s = between(-10, 10);
    Contour q;
    appendVertex(q, v1x + side * h1 * nx + s * ny, v1y + side * h1 * ny - s * nx);
    appendVertex(q, v2x + side * h2 * nx - s * ny, v2y + side * h2 * ny + s * nx);
    appendVertex(q, v2x, v2y);
    if (coin()) appendVertex(q, v1x, v1y);
    close(q);
    return {"vertices on edge", {p}, {q}};
  }

  // A grid of square cells turned about a survey point, against rectangles of two cells whose
  // long edges pass through the grid's vertices only to rounding, their corners built the same
  // way or by another rounding path.
  DegenerateCase turnedGrids() {
    const double theta = between(0, M_PI / 2), s = between(5, 15);
    const double c = std::cos(theta), sn = std::sin(theta);
    const double ox = bx_ + between(-10, 10), oy = by_ + between(-10, 10);
    auto direct = [&](int i, int j) {
      return std::pair{ox + (i * s * c - j * s * sn), oy + (i * s * sn + j * s * c)};
    };
    const double ux = s * c, uy = s * sn, vx = -s * sn, vy = s * c;
    auto summed = [&](int i, int j) {
      return std::pair{ox + i * ux + j * vx, oy + i * uy + j * vy};
    };
    const bool otherPath = coin();
    auto cell = [&](auto at, int i, int j, int wide, int high) {
      Contour r;
      for (auto [di, dj] : {std::pair{0, 0}, {wide, 0}, {wide, high}, {0, high}}) {
        const auto [x, y] = at(i + di, j + dj);
        appendVertex(r, x, y);
      }
      close(r);
      return r;
    };
    PolygonSet a, b;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a.push_back(cell(direct, i, j, 1, 1));
    }
    const int shift = static_cast<int>(rng_() % 2);
    for (int j = 0; j < 3; ++j) {
      const int i0 = (j + shift) % 2;
      if (otherPath) {
        b.push_back(cell(summed, i0, j, 2, 1));
      } else {
        b.push_back(cell(direct, i0, j, 2, 1));
      }
    }
    return {"turned grids", std::move(a), std::move(b)};
  }

  // An irregular parcel, with a hole or without, and its copy shifted by 1e-10 to 5e-9.
  DegenerateCase shiftedCopy() {
    Contour p = star(bx_, by_, 8 + rng_() % 8, 20, 50);
    if (coin()) {
      const double hx = bx_ + between(-3, 3), hy = by_ + between(-3, 3);
      const Contour hole = reversed(star(hx, hy, 6, 5, 9));
      appendVertex(p, NAN, NAN);
      appendRange(p, hole, 0, hole.size());
    }
    const double phi = between(0, 2 * M_PI), d = std::exp(between(std::log(1e-10), std::log(5e-9)));
    return {"shifted copy", {p}, {shiftedBy(p, d * std::cos(phi), d * std::sin(phi))}};
  }

  // A turned grid of parcels, some holed, and the same grid with every vertex moved by 5e-10 to
  // 1e-8 (a vertex shared by neighbours moves once).
  DegenerateCase jitteredSet() {
    const double theta = between(0, M_PI / 2), s = between(8, 20);
    const double c = std::cos(theta), sn = std::sin(theta);
    const double ox = bx_ + between(-10, 10), oy = by_ + between(-10, 10);
    std::map<std::pair<int, int>, std::pair<double, double>> moved;
    auto vertex = [&](int i, int j, bool jitter) {
      std::pair<double, double> v{ox + (i * s * c - j * s * sn), oy + (i * s * sn + j * s * c)};
      if (!jitter) return v;
      auto [it, fresh] = moved.try_emplace({i, j});
      if (fresh) {
        const double phi = between(0, 2 * M_PI);
        const double d = std::exp(between(std::log(5e-10), std::log(1e-8)));
        it->second = {v.first + d * std::cos(phi), v.second + d * std::sin(phi)};
      }
      return it->second;
    };
    PolygonSet a, b;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        const bool holed = coin();
        for (bool jitter : {false, true}) {
          Contour r;
          for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}) {
            const auto [x, y] = vertex(i + di, j + dj, jitter);
            appendVertex(r, x, y);
          }
          if (holed) {
            const auto [x0, y0] = vertex(i, j, false);
            const Contour hole = reversed(
                star(x0 + 0.5 * s * (c - sn), y0 + 0.5 * s * (sn + c), 5, 0.1 * s, 0.3 * s));
            appendVertex(r, NAN, NAN);
            appendRange(r, hole, 0, hole.size());
          }
          (jitter ? b : a).push_back(std::move(r));
        }
      }
    }
    return {"jittered set", std::move(a), std::move(b)};
  }

 private:
  std::mt19937_64 rng_;
  double bx_, by_;

  double unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool coin() { return rng_() % 2 == 0; }
  static void close(Contour& c) { appendVertex(c, c.x.front(), c.y.front()); }
  static Contour shiftedBy(Contour c, double dx, double dy) {
    for (double& v : c.x) v += dx;
    for (double& v : c.y) v += dy;
    return c;
  }

  // A four-cornered parcel around (cx, cy), counter-clockwise, closed.
  Contour parcel(double cx, double cy, double rmin, double rmax) {
    Contour c;
    for (int k = 0; k < 4; ++k) {
      const double a = M_PI / 4 + k * M_PI / 2 + between(-0.25, 0.25), r = between(rmin, rmax);
      appendVertex(c, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    close(c);
    return c;
  }

  // A star-shaped ring of n vertices, counter-clockwise, closed.
  Contour star(double cx, double cy, std::size_t n, double rmin, double rmax) {
    Contour c;
    for (std::size_t k = 0; k < n; ++k) {
      const double a = 2 * M_PI * (static_cast<double>(k) + 0.7 * unit()) / static_cast<double>(n);
      const double r = between(rmin, rmax);
      appendVertex(c, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    close(c);
    return c;
  }
};

}  // namespace calvian::polygon::test
