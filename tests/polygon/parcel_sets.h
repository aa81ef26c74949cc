#pragma once

// Pairs of sets of many polygons, as the operations on whole parcel maps meet them: two parcel
// maps on one grid of cells (overlapping, along parts of edges, at T's), squares with holes on
// a turned grid, and a parcel map against road corridors. Shared by the tests and the benchmark.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "polygon/contour.h"

namespace calvian::polygon::test {

struct SetPair {
  PolygonSet a, b;
};

// A rectangle's ring, closed, counter-clockwise or clockwise, each edge with a vertex at its
// middle when `midpoints` says so (bit k for edge k).
inline Contour rectangleRing(double x0, double y0, double x1, double y1, bool clockwise,
                             unsigned midpoints) {
  const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
  Contour c;
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    appendVertex(c, cx[k], cy[k]);
    if ((midpoints >> k) & 1u) appendVertex(c, (cx[k] + cx[n]) / 2, (cy[k] + cy[n]) / 2);
  }
  if (clockwise) reverse(c);
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// A parcel map: rectangles of whole cells tiling nx x ny parcels from (x0, y0), columns and rows
// one to three cells wide, one parcel in ten left out, every other parcel drawn clockwise, about
// a third of the edges with a vertex at their middle.
inline PolygonSet parcelMap(std::mt19937_64& rng, int nx, int ny, double x0, double y0,
                            double cell) {
  std::vector<double> xs{x0}, ys{y0};
  for (int i = 0; i < nx; ++i) xs.push_back(xs.back() + cell * static_cast<double>(1 + rng() % 3));
  for (int j = 0; j < ny; ++j) ys.push_back(ys.back() + cell * static_cast<double>(1 + rng() % 3));
  PolygonSet set;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      if (rng() % 10 == 0) continue;
      unsigned mid = 0;
      for (int k = 0; k < 4; ++k) mid |= (rng() % 3 == 0 ? 1u : 0u) << k;
      set.push_back(rectangleRing(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)],
                                  xs[static_cast<std::size_t>(i) + 1],
                                  ys[static_cast<std::size_t>(j) + 1], (i + j) % 2 == 1, mid));
    }
  }
  return set;
}

// Two parcel maps on one grid of cells of 2.5 m at survey coordinates: their parcels overlap,
// run along parts of each other's edges and meet at T's. Every coordinate is exact.
inline SetPair gridParcelSets(std::uint64_t seed, int nx, int ny) {
  std::mt19937_64 rng(seed);
  const double x0 = 431287.5, y0 = 4472183.25, cell = 2.5;
  SetPair s;
  s.a = parcelMap(rng, nx, ny, x0, y0, cell);
  s.b = parcelMap(rng, nx, ny, x0 + cell, y0 - cell, cell);
  return s;
}

// A square of `size` around (cx, cy) with a square hole of half its size, turned by `angle`.
inline Contour holedSquare(double cx, double cy, double size, double angle) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  auto corner = [&](Contour& c, double u, double v) {
    appendVertex(c, cx + u * ca - v * sa, cy + u * sa + v * ca);
  };
  const double h = size / 2, q = size / 4;
  Contour c;
  for (auto [u, v] : {std::pair{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}}) corner(c, u, v);
  appendVertex(c, NAN, NAN);
  for (auto [u, v] : {std::pair{-q, -q}, {-q, q}, {q, q}, {q, -q}, {-q, -q}}) corner(c, u, v);
  return c;
}

// nx x ny squares of 8 m with holes, 10 m apart near (500 000, 4 600 000); the second set
// shifted by (4.5, 3) and every square turned by 0.17 rad.
inline PolygonSet holedGrid(double dx, double dy, double angle, int nx, int ny) {
  PolygonSet set;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      set.push_back(holedSquare(500000 + 10.0 * i + dx, 4600000 + 10.0 * j + dy, 8.0, angle));
    }
  }
  return set;
}

inline SetPair holedSquareSets(int nx, int ny) {
  return {holedGrid(0, 0, 0.0, nx, ny), holedGrid(4.5, 3.0, 0.17, nx, ny)};
}

// A parcel map of nx x ny parcels, and `roads` corridors 12 m wide winding across it from west
// to east, a vertex every 2 m along each side, far enough apart not to touch.
inline SetPair parcelsAndCorridors(std::uint64_t seed, int nx, int ny, int roads) {
  std::mt19937_64 rng(seed);
  const double x0 = 431287.5, y0 = 4472183.25, cell = 2.5;
  SetPair s;
  s.a = parcelMap(rng, nx, ny, x0, y0, cell);
  double xhi = x0, yhi = y0;
  for (const Contour& p : s.a) {
    for (std::size_t k = 0; k < p.size(); ++k)
      xhi = std::max(xhi, p.x[k]), yhi = std::max(yhi, p.y[k]);
  }
  const double spacing = (yhi - y0) / roads, amplitude = 0.25 * spacing - 6;
  for (int r = 0; r < roads; ++r) {
    const double yc = y0 + spacing * (r + 0.5), phase = 0.7 * r;
    const double from = x0 - 20, to = xhi + 20;
    const int steps = static_cast<int>((to - from) / 2);
    auto centre = [&](int k, double& x, double& y) {
      x = from + (to - from) * k / steps;
      y = yc + amplitude * std::sin((x - x0) / 37.0 + phase);
    };
    Contour road;
    for (int k = 0; k <= steps; ++k) {
      double x, y;
      centre(k, x, y);
      appendVertex(road, x, y - 6);
    }
    for (int k = steps; k >= 0; --k) {
      double x, y;
      centre(k, x, y);
      appendVertex(road, x, y + 6);
    }
    appendVertex(road, road.x.front(), road.y.front());
    s.b.push_back(std::move(road));
  }
  return s;
}

}  // namespace calvian::polygon::test
