#include "platform/numeric/nice_levels.h"

#include <cmath>
#include <cstdlib>

namespace calvian::num {

namespace {

// A step mantissa · 10^exponent and the level k·step computed with a single rounding.
struct Step {
  int mantissa = 1, exponent = 0;
  double value() const { return level(1); }
  double level(long long k) const {
    const double m = double(k) * mantissa;
    return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
  }
};

long long levelCount(const Step& s, double low, double high) {
  const double step = s.value();
  return (long long)std::floor(high / step) - (long long)std::ceil(low / step) + 1;
}

}  // namespace

std::vector<double> niceLevels(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) return {};
  const int top = int(std::ceil(std::log10(high - low))) + 1;
  Step best;
  long long bestMiss = -1;
  // From coarse to fine: the first step giving 5 to 10 levels wins; otherwise the nearest count.
  for (int exponent = top; exponent >= top - 4; --exponent)
    for (int mantissa : {5, 2, 1}) {
      const Step s{mantissa, exponent};
      const long long n = levelCount(s, low, high);
      const long long miss = n < 5 ? 5 - n : (n > 10 ? n - 10 : 0);
      if (bestMiss < 0 || miss < bestMiss) {
        best = s;
        bestMiss = miss;
      }
    }
  std::vector<double> levels;
  const double step = best.value();
  for (long long k = (long long)std::ceil(low / step); k <= (long long)std::floor(high / step); ++k)
    levels.push_back(best.level(k) == 0 ? 0.0 : best.level(k));
  return levels;
}

}  // namespace calvian::num
