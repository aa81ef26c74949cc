#pragma once

#include <cstdint>
#include <vector>

// The random draws of the contour labels: a generator of their own, seeded from the clock at
// its first use, so that no other code's random numbers are disturbed. Tests seed it to make
// label positions repeatable.
namespace calvian::contours {

// n numbers uniform in (0, 1).
std::vector<double> rands(std::size_t n);
double rands();

void seedLabelRandom(std::uint64_t seed);

}  // namespace calvian::contours
