#pragma once

#include <vector>

namespace calvian::num {

// Round contour levels spanning [low, high]: the multiples of a step of 1, 2 or 5 times a power
// of ten that lie in the range, the step chosen to give 5 to 10 levels (as close to that as the
// range allows). Each level is the exact decimal k·step rounded once, so 0.3 is 0.3. Empty when
// the range is empty, not finite or of zero width.
std::vector<double> niceLevels(double low, double high);

}  // namespace calvian::num
