#include "platform/numeric/triangulation_order.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace calvian::num::detail {

namespace {

// How the curve turns within a cell as its quarters are taken, two bits: the cell's coordinates
// swapped (1), and both turned end for end (2). Entry (turn, x bit, y bit) holds the quarter's
// place within the cell in its low two bits and the quarter's turn above them.
constexpr std::array<std::uint8_t, 16> kHilbertSteps = [] {
  std::array<std::uint8_t, 16> steps{};
  for (unsigned turn = 0; turn < 4; ++turn)
    for (unsigned bx = 0; bx < 2; ++bx)
      for (unsigned by = 0; by < 2; ++by) {
        unsigned x = turn & 1 ? by : bx, y = turn & 1 ? bx : by;
        if (turn & 2) x ^= 1, y ^= 1;
        unsigned next = turn;
        if (y == 0) next ^= x == 1 ? 3 : 1;
        steps[turn << 2 | bx << 1 | by] = std::uint8_t(((3 * x) ^ y) | next << 2);
      }
  return steps;
}();

// The place of cell (x, y) of a grid of 2^levels by 2^levels cells along a Hilbert curve
// through it: the quarter taken at each level, from the coarsest, by table.
std::uint32_t hilbertPlace(std::uint32_t x, std::uint32_t y, int levels) {
  std::uint32_t place = 0, turn = 0;
  for (int level = levels - 1; level >= 0; --level) {
    const std::uint8_t step =
        kHilbertSteps[turn << 2 | ((x >> level) & 1) << 1 | ((y >> level) & 1)];
    place = place << 2 | (step & 3u);
    turn = step >> 2;
  }
  return place;
}

// Puts one round in order along a Hilbert curve through a grid over its bounding box, about a
// cell a point: each point's place on the curve above its position in the round, sorted in
// digits of 11 bits from the lowest, each pass keeping the order of the one before. `keys` and
// `sorted` are room for the round's keys.
void orderRound(std::span<IndexedPoint> round, std::vector<std::uint64_t>& keys,
                std::vector<std::uint64_t>& sorted) {
  const std::size_t n = round.size();
  if (n < 2) return;
  double x0 = round[0].x, x1 = x0, y0 = round[0].y, y1 = y0;
  for (const IndexedPoint& p : round) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  int levels = 1;
  while (levels < 15 && (std::size_t{1} << (2 * levels)) < n) ++levels;
  const double cells = double(1u << levels);
  const auto cell = [cells](double v, double lo, double hi) {
    const double f = hi > lo ? (v - lo) / (hi - lo) * cells : 0.0;
    return f >= cells - 1 ? std::uint32_t(cells - 1) : f > 0 ? std::uint32_t(f) : 0u;
  };
  keys.resize(n);
  sorted.resize(n);
  for (std::size_t k = 0; k < n; ++k)
    keys[k] =
        std::uint64_t(hilbertPlace(cell(round[k].x, x0, x1), cell(round[k].y, y0, y1), levels))
            << 32 |
        k;
  constexpr int kDigit = 11;
  std::vector<std::size_t> at((std::size_t{1} << kDigit) + 1);
  for (int shift = 32; shift < 32 + 2 * levels; shift += kDigit) {
    std::fill(at.begin(), at.end(), 0);
    const auto digit = [shift](std::uint64_t key) {
      return std::size_t(key >> shift) & ((std::size_t{1} << kDigit) - 1);
    };
    for (const std::uint64_t key : keys) ++at[digit(key) + 1];
    for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
    for (const std::uint64_t key : keys) sorted[at[digit(key)]++] = key;
    keys.swap(sorted);
  }
  // Point k of the order is the round's point keys[k] (its low bits): the points are moved there
  // cycle by cycle, each place marked in its key's top bit once it is filled.
  constexpr std::uint64_t kFilled = std::uint64_t{1} << 63;
  for (std::size_t k = 0; k < n; ++k) {
    if (keys[k] & kFilled) continue;
    const IndexedPoint first = round[k];
    for (std::size_t at = k;;) {
      const std::size_t from = std::size_t(keys[at] & 0xffffffffu);
      keys[at] |= kFilled;
      if (from == k) {
        round[at] = first;
        break;
      }
      round[at] = round[from];
      at = from;
    }
  }
}

}  // namespace

void orderForInsertion(std::span<IndexedPoint> points) {
  // Shuffled where they lie, swap for swap as the whole shuffles its indices: a strip's copy of
  // its points, on each core at once, would add half the points' worth to what the strips hold.
  HilbertOrder::shuffle(points);
  std::vector<std::uint64_t> keys, sorted;
  PointIterator begin = points.data(), end = begin + points.size();
  for (PointIterator last; (last = HilbertOrder::lastRound(begin, end)) != begin; end = last)
    orderRound({last, end}, keys, sorted);
  orderRound({begin, end}, keys, sorted);
}

}  // namespace calvian::num::detail
