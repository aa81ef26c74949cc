#pragma once

#include <functional>

namespace calvian::num {

// Told the fraction of the work done, from 0 to 1, now and then during long computations.
using Progress = std::function<void(double fraction)>;

}  // namespace calvian::num
