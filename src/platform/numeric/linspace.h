#pragma once

#include <cstddef>
#include <vector>

namespace calvian::num {

// n points from a to b, equally spaced, computed as the runtime did so the values match it bit
// for bit: a + (k (b - a)) / (n - 1), the last exactly b. n = 1 gives [b]; n = 0 gives nothing.
std::vector<double> linspace(double a, double b, std::size_t n);

}  // namespace calvian::num
