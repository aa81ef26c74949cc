/*
 * Maps a colour to a DXF colour number from 1 to 7: a grey test comes first, then the smallest
 * squared distance to a table whose row i stands for number i + 1.
 */
#include "exchange/fitcolor.h"

#include <algorithm>
#include <array>

namespace calvian::exchange {

int fitcolor(const std::optional<hg::Rgb>& rgb) {
  if (!rgb) return 7;
  const auto [r, g, b] = *rgb;
  if (std::max({r, g, b}) - std::min({r, g, b}) <= 0.15) return 7;
  static constexpr std::array<hg::Rgb, 7> kTable = {
      {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}}};
  int best = 7;
  double bestDistance = 1e300;
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    const double dr = r - kTable[i][0], dg = g - kTable[i][1], db = b - kTable[i][2];
    const double d = dr * dr + dg * dg + db * db;
    // Strictly smaller, so the earlier row wins a tie: (1, 0.5, 0) is 0.25 away from both red and
    // yellow and gives 1.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i) + 1;
    }
  }
  return best;
}

}  // namespace calvian::exchange
