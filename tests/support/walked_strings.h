#pragma once

#include <cmath>
#include <random>

namespace calvian::test {

// Shots along strings walked across a site: `strings` strings about `spacing` apart, 420 shots
// each about `step` apart, each string bending its own way. Gives shot(x, y) each shot in turn,
// in site coordinates from the site's corner, drawing every number from `rng`.
template <class Rng, class Shot>
void walkStrings(Rng& rng, int strings, double spacing, double step, Shot&& shot) {
  std::uniform_real_distribution<double> u(0, 1);
  for (int s = 0; s < strings; ++s) {
    const double y0 = 6 + spacing * s + 2 * u(rng), bend = 3 + 6 * u(rng);
    for (int i = 0; i < 420; ++i) {
      const double x = step * i + 0.25 * u(rng);
      shot(x, y0 + bend * std::sin(x / 29 + 0.7 * s));
    }
  }
}

}  // namespace calvian::test
