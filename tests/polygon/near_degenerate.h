#pragma once

// Seeded builder of near-degenerate polygon pairs as survey data make them: needles whose tips
// reach a hair into or short of a parcel's edge, T-junctions, rings rebuilt from rounded vertices
// of another ring's hole, parcels split along a rounded line, rings whose edges are cut at rounded
// points, slivers and nearly parallel bars; each around a base point (survey coordinates or the
// origin) at the size of a parcel. Shared by the test suite's seeded slice and the long run.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "polygon/contour.h"

namespace calvian::polygon::test {

struct DegenerateCase {
  std::string name;
  PolygonSet a, b;
};

class NearDegenerate {
 public:
  NearDegenerate(std::uint64_t seed, double bx, double by, double size = 60)
      : rng_(seed), bx_(bx), by_(by), size_(size) {}

  // Kind k of kindCount().
  static constexpr int kindCount() { return 7; }
  DegenerateCase make(int kind) {
    switch (kind) {
      case 0:
        return needle();
      case 1:
        return tJunction();
      case 2:
        return roundedHole();
      case 3:
        return splitParcel();
      case 4:
        return cutEdges();
      case 5:
        return sliver();
      default:
        return parallelBars();
    }
  }

  // A thin triangle whose tip lies 1e-12 … 1e-6 of the size inside or short of an edge of a
  // six-vertex parcel, its long edges 0.05° … 20° off the edge's normal.
  DegenerateCase needle() {
    const Contour p = parcel(6);
    const std::size_t k = rng_() % 6;
    const auto [ax, ay, ex, ey] = edge(p, k);
    const double len = std::hypot(ex - ax, ey - ay);
    const double tx = (ex - ax) / len, ty = (ey - ay) / len, nx = ty, ny = -tx;  // outwards
    const double t = between(0.2, 0.8);
    const double d = size_ * std::pow(10.0, between(-12, -6)) * (coin() ? 1 : -1);
    const double half = std::pow(10.0, between(std::log10(0.05), std::log10(20.0))) * M_PI / 180;
    const double tipx = ax + t * (ex - ax) - d * nx, tipy = ay + t * (ey - ay) - d * ny;
    const double reach = size_ * between(0.3, 0.8), spread = reach * std::tan(half);
    Contour q;
    appendVertex(q, tipx, tipy);
    appendVertex(q, tipx + reach * nx + spread * tx, tipy + reach * ny + spread * ty);
    appendVertex(q, tipx + reach * nx - spread * tx, tipy + reach * ny - spread * ty);
    close(q);
    return {"needle", {p}, {q}};
  }

  // A rectangle standing on a point computed on a parcel's edge (a T-junction), reaching out of
  // the parcel or into it.
  DegenerateCase tJunction() {
    const Contour p = parcel(5);
    const std::size_t k = rng_() % 5;
    const auto [ax, ay, ex, ey] = edge(p, k);
    const double len = std::hypot(ex - ax, ey - ay);
    const double tx = (ex - ax) / len, ty = (ey - ay) / len;
    const double side = coin() ? 1 : -1, nx = side * ty, ny = -side * tx;
    const double t = between(0.2, 0.8);
    const double px = ax + t * (ex - ax), py = ay + t * (ey - ay);
    const double w = size_ * between(0.05, 0.2), h = size_ * between(0.2, 0.6);
    Contour q;
    appendVertex(q, px, py);
    appendVertex(q, px + h * nx, py + h * ny);
    appendVertex(q, px + h * nx + w * tx, py + h * ny + w * ty);
    appendVertex(q, px + w * tx, py + w * ty);
    close(q);
    return {"T-junction", {p}, {q}};
  }

  // A parcel with a six-vertex hole, and the triangle of three consecutive hole vertices, each
  // rounded to 9 decimals: it lies in the hole to within the rounding.
  DegenerateCase roundedHole() {
    Contour p = parcel(6);
    const Contour hole = ringAround(bx_, by_, 6, 0.1 * size_, 0.18 * size_, true);
    appendVertex(p, NAN, NAN);
    appendRange(p, hole, 0, hole.size());
    const std::size_t k = rng_() % 4;
    Contour q;
    for (std::size_t i = k; i < k + 3; ++i) appendVertex(q, round9(hole.x[i]), round9(hole.y[i]));
    close(q);
    return {"rounded hole", {p}, {q}};
  }

  // A parcel split along a line through two points rounded to 9 decimals on opposite edges:
  // part against part, or part against the whole.
  DegenerateCase splitParcel() {
    const Contour p = parcel(6);
    const std::size_t i = rng_() % 3, j = i + 3;
    auto cut = [&](std::size_t k) {
      const auto [ax, ay, ex, ey] = edge(p, k);
      const double t = between(0.2, 0.8);
      return std::pair{round9(ax + t * (ex - ax)), round9(ay + t * (ey - ay))};
    };
    const auto [cx, cy] = cut(i);
    const auto [dx, dy] = cut(j);
    Contour first, second;
    appendVertex(first, cx, cy);
    for (std::size_t k = i + 1; k <= j; ++k) appendVertex(first, p.x[k], p.y[k]);
    appendVertex(first, dx, dy);
    close(first);
    appendVertex(second, dx, dy);
    for (std::size_t k = j + 1; k < 6; ++k) appendVertex(second, p.x[k], p.y[k]);
    for (std::size_t k = 0; k <= i; ++k) appendVertex(second, p.x[k], p.y[k]);
    appendVertex(second, cx, cy);
    close(second);
    if (coin()) return {"split parcel, part against part", {first}, {second}};
    return {"split parcel, part against whole", {coin() ? first : second}, {p}};
  }

  // A ring against itself with every edge cut at a point rounded to 9 decimals.
  DegenerateCase cutEdges() {
    const Contour p = ringAround(bx_, by_, 5 + rng_() % 8, 0.4 * size_, 0.6 * size_, false);
    Contour q;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
      appendVertex(q, p.x[k], p.y[k]);
      const double t = between(0.1, 0.9);
      appendVertex(q, round9(p.x[k] + t * (p.x[k + 1] - p.x[k])),
                   round9(p.y[k] + t * (p.y[k + 1] - p.y[k])));
    }
    close(q);
    return {"edges cut at rounded points", {p}, {q}};
  }

  // A quadrilateral 1e-9 … 1e-6 of the size thick along an edge of a parcel, inside or outside,
  // its far side slightly turned.
  DegenerateCase sliver() {
    const Contour p = parcel(5);
    const std::size_t k = rng_() % 5;
    const auto [ax, ay, ex, ey] = edge(p, k);
    const double len = std::hypot(ex - ax, ey - ay);
    const double nx = (ey - ay) / len, ny = -(ex - ax) / len;  // outwards
    const double side = coin() ? 1 : -1;
    const double w1 = side * size_ * std::pow(10.0, between(-9, -6));
    const double w2 = w1 * between(0.5, 2);
    const double s = between(-0.2, 0.3), e = between(0.7, 1.2);
    const double x0 = ax + s * (ex - ax), y0 = ay + s * (ey - ay);
    const double x1 = ax + e * (ex - ax), y1 = ay + e * (ey - ay);
    Contour q;
    appendVertex(q, x0, y0);
    appendVertex(q, x1, y1);
    appendVertex(q, x1 + w2 * nx, y1 + w2 * ny);
    appendVertex(q, x0 + w1 * nx, y0 + w1 * ny);
    close(q);
    return {"sliver", {p}, {q}};
  }

  // Two long thin bars, the second turned by 1e-12 … 1e-6 rad about a point near the first's
  // middle and set off across it by a fraction of its width.
  DegenerateCase parallelBars() {
    const double phi = between(0, 2 * M_PI), length = size_, width = size_ * between(0.005, 0.05);
    auto bar = [&](double cx, double cy, double angle) {
      const double dx = std::cos(angle), dy = std::sin(angle), nx = -dy, ny = dx;
      Contour c;
      for (auto [u, v] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}) {
        appendVertex(c, cx + u * length * dx + v * width * nx,
                     cy + u * length * dy + v * width * ny);
      }
      close(c);
      return c;
    };
    const double turn = std::pow(10.0, between(-12, -6)) * (coin() ? 1 : -1);
    const double off = width * (coin() ? between(-1.2, 1.2) : (coin() ? 1.0 : 0.0));
    const double cx = bx_ + between(-5, 5), cy = by_ + between(-5, 5);
    const Contour a = bar(cx, cy, phi);
    const Contour b = bar(cx - off * std::sin(phi) + between(-0.3, 0.3) * length * std::cos(phi),
                          cy + off * std::cos(phi), phi + turn);
    return {"nearly parallel bars", {a}, {b}};
  }

 private:
  std::mt19937_64 rng_;
  double bx_, by_, size_;

  double unit() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool coin() { return (rng_() >> 63) != 0; }
  static double round9(double v) { return std::round(v * 1e9) / 1e9; }
  static void close(Contour& c) { appendVertex(c, c.x.front(), c.y.front()); }

  struct Edge {
    double ax, ay, ex, ey;
  };
  static Edge edge(const Contour& c, std::size_t k) {
    return {c.x[k], c.y[k], c.x[k + 1], c.y[k + 1]};
  }

  // A star-shaped ring of n vertices around (cx, cy), closed, counter-clockwise or clockwise.
  Contour ringAround(double cx, double cy, std::size_t n, double rmin, double rmax, bool cw) {
    Contour c;
    const double phase = between(0, 2 * M_PI);
    for (std::size_t k = 0; k < n; ++k) {
      const double a = phase + (cw ? -1 : 1) * 2 * M_PI *
                                   (static_cast<double>(k) + between(-0.25, 0.25)) /
                                   static_cast<double>(n);
      const double r = between(rmin, rmax);
      appendVertex(c, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    close(c);
    return c;
  }
  // A convex-ish parcel of n vertices about the size around the base point.
  Contour parcel(std::size_t n) {
    return ringAround(bx_ + between(-3, 3), by_ + between(-3, 3), n, 0.45 * size_, 0.55 * size_,
                      false);
  }
};

}  // namespace calvian::polygon::test
