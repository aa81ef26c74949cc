#pragma once

#include <random>
#include <vector>

namespace calvian::num::testing {

// Reproducible scattered points in [x0, x1] x [y0, y1].
struct Scatter {
  std::vector<double> x, y;
};

inline Scatter randomPoints(std::size_t n, unsigned seed, double x0 = 0, double x1 = 1,
                            double y0 = 0, double y1 = 1) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
  Scatter s;
  for (std::size_t i = 0; i < n; ++i) {
    s.x.push_back(ux(rng));
    s.y.push_back(uy(rng));
  }
  return s;
}

}  // namespace calvian::num::testing
