/*
 * Draws random numbers above 0 from one generator shared by all callers and seeded from the clock
 * at first use.
 */
#include "contours/label_random.h"

#include <chrono>
#include <random>

namespace calvian::contours {

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 g(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return g;
}

}  // namespace

std::vector<double> rands(std::size_t n) {
  std::vector<double> out(n);
  for (double& v : out) {
    // Draws of exactly 0 are redrawn: the interval is open.
    do v = std::generate_canonical<double, 53>(generator());
    while (v <= 0.0);
  }
  return out;
}

double rands() {
  return rands(1)[0];
}

// Restarts the shared sequence, so the same seed gives the same draws afterwards.
void seedLabelRandom(std::uint64_t seed) {
  generator().seed(seed);
}

}  // namespace calvian::contours
