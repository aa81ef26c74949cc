/*
 * Builds a repeatable square terrain of n by n heights for the benchmarks, filling the caller's x
 * and y lists with node coordinates and returning the heights as a matrix. The heights are a
 * tilted plane plus 40 Gaussian hills.
 */
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/value/value.h"

namespace calvian::bench {

// Survey coordinates, hills from a seed, blank outside a tilted outline.
inline val::Value terrainGrid(int n, std::vector<double>& x, std::vector<double>& y) {
  const double x0 = 352417.3, y0 = 6213880.6, side = 2500.0;
  x.clear();
  y.clear();
  // n must be at least 2, because the spacing divides by n - 1; 250 nodes lie about 10.04 apart.
  for (int i = 0; i < n; ++i) x.push_back(x0 + side * i / (n - 1));
  for (int i = 0; i < n; ++i) y.push_back(y0 + side * i / (n - 1));
  std::mt19937 rng(20261212u);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::array<double, 4>> hills;
  for (int k = 0; k < 40; ++k)
    hills.push_back({side * u(rng), side * u(rng), 80 + 500 * u(rng), -60 + 180 * u(rng)});
  std::vector<double> z(static_cast<std::size_t>(n) * n);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) {
      const double px = x[c] - x0, py = y[r] - y0;
      const double ax1 = (px - side / 2) * 0.94 + (py - side / 2) * 0.34;
      const double ay1 = -(px - side / 2) * 0.34 + (py - side / 2) * 0.94;
      double h = NAN;
      if (std::hypot(ax1 / 1.1, ay1 / 0.8) < side * 0.5) {
        h = 412.0 + 0.01 * px - 0.004 * py;
        for (const auto& k : hills)
          h += k[3] *
               std::exp(-((px - k[0]) * (px - k[0]) + (py - k[1]) * (py - k[1])) / (k[2] * k[2]));
      }
      // Column c follows x and row r follows y, stored column after column.
      z[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * n] = h;
    }
  return val::Value::matrix(static_cast<std::size_t>(n), static_cast<std::size_t>(n), z);
}

}  // namespace calvian::bench
