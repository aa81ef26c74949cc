#include "polygon/uniqueerr.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

#include "polygon/stable_sort.h"

namespace calvian::polygon {
namespace {

// A NaN bit pattern, which no filed value has: the mark of an empty slot.
constexpr std::uint64_t kNoValue = 0x7FF8'0000'0000'0001ULL;

// Ascending order with NaN after every number.
bool lessNanLast(double a, double b) {
  return !std::isnan(a) && (std::isnan(b) || a < b);
}

// Sorted neighbours are equal when they differ by at most err; a NaN difference never is.
bool closeEnough(double lower, double upper, double err) {
  return std::fabs(upper - lower) <= err;
}

// Groups the sorted order: `equal(k)` tells whether sorted element k equals element k - 1.
template <typename Equal, typename Keep>
void groupSorted(const std::vector<std::size_t>& order, std::vector<std::size_t>& ndx,
                 std::vector<std::size_t>& pos, Equal equal, Keep keep) {
  const std::size_t n = order.size();
  pos.assign(n, 0);
  std::size_t group = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && !equal(k)) ++group;
    pos[order[k]] = group;
    if (k + 1 == n || !equal(k + 1)) {
      ndx.push_back(order[k]);
      keep(order[k]);
    }
  }
}

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether every two values are identical or lie farther than err apart, seen on the sorted
// values: false when a value is NaN.
bool apartBySorting(const std::vector<double>& values, double err) {
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    return false;
  // A few values are compared pair by pair: a close pair that is not identical has a close pair
  // that is not identical among the sorted neighbours between its two values, and the other way
  // round.
  constexpr std::size_t kPairwiseAtMost = 16;
  if (values.size() <= kPairwiseAtMost) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      for (std::size_t j = i + 1; j < values.size(); ++j) {
        if (!sameBits(values[i], values[j]) && closeEnough(values[i], values[j], err)) {
          return false;
        }
      }
    }
    return true;
  }
  auto apart = [&](double* first, double* last) {
    std::sort(first, last);
    for (double* p = first + 1; p < last; ++p) {
      if (!sameBits(*p, p[-1]) && closeEnough(p[-1], *p, err)) return false;
    }
    return true;
  };
  // A few values are sorted where they stand on the stack.
  constexpr std::size_t kOnStack = 64;
  if (values.size() <= kOnStack) {
    std::array<double, kOnStack> sorted;
    std::copy(values.begin(), values.end(), sorted.begin());
    return apart(sorted.data(), sorted.data() + values.size());
  }
  std::vector<double> sorted(values);
  return apart(sorted.data(), sorted.data() + sorted.size());
}

// From this many values on, filing them in cells is cheaper than sorting them.
constexpr std::size_t kFiledAtLeast = 64;

// The same answer found without sorting. Values of magnitude `far` or more have no other double
// within err of them and are passed over (so are infinities). Every other distinct value is
// filed once in a hash table under its cell, the whole part of v / (8·err). A value u within err
// of v has its cell between those of v − err and v + err (rounding and the whole part keep the
// order), one cell or two: v is compared with the values filed under them, and any found within err
// of it answers. Empty when a value is NaN, when err is not positive, or when a list shorter than
// kFiledAtLeast has values to file: sorting is then cheaper.
std::optional<bool> apartByCells(const std::vector<double>& values, double err) {
  if (!(err > 0) || !std::isfinite(err)) return std::nullopt;
  // The doubles at or above 2^k lie at least 2^(k - 53) apart; far is the first such power of two
  // with a spacing above err. Below it, v / (8·err) stays under 2^51.
  const double far = std::ldexp(1.0, std::ilogb(0x1p53 * err) + 1);
  const double perCell = 1 / (8 * err);
  const auto cellOf = [&](double v) { return static_cast<std::int64_t>(v * perCell); };
  int bits = 4;
  while ((std::size_t{1} << bits) < 4 * values.size()) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  const auto first = [&](std::int64_t cell) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(cell) * 0x9E3779B97F4A7C15ULL) >>
                                    (64 - bits));
  };
  std::vector<std::uint64_t> table;
  for (const double v : values) {
    if (std::isnan(v)) return std::nullopt;
    if (!(std::fabs(v) < far)) continue;
    if (!(std::fabs(v * perCell) < 0x1p51)) return std::nullopt;
    if (table.empty()) {
      if (values.size() < kFiledAtLeast) return std::nullopt;
      table.assign(mask + 1, kNoValue);
    }
    const std::uint64_t pattern = std::bit_cast<std::uint64_t>(v);
    bool filed = false;
    for (std::int64_t c = cellOf(v - err), last = cellOf(v + err); c <= last; ++c) {
      for (std::size_t i = first(c); table[i] != kNoValue; i = (i + 1) & mask) {
        if (table[i] == pattern) {
          filed = true;
        } else if (closeEnough(std::bit_cast<double>(table[i]), v, err)) {
          return false;
        }
      }
    }
    if (filed) continue;
    std::size_t i = first(cellOf(v));
    while (table[i] != kNoValue) i = (i + 1) & mask;
    table[i] = pattern;
  }
  return true;
}

}  // namespace

UniqueValues uniqueerr(std::span<const double> a, double err) {
  UniqueValues r;
  if (a.empty()) return r;
  std::vector<std::size_t> order(a.size());
  std::iota(order.begin(), order.end(), 0);
  stableSort(order.begin(), order.end(),
             [&](std::size_t i, std::size_t j) { return lessNanLast(a[i], a[j]); });
  groupSorted(
      order, r.ndx, r.pos,
      [&](std::size_t k) { return closeEnough(a[order[k - 1]], a[order[k]], err); },
      [&](std::size_t i) { r.b.push_back(a[i]); });
  return r;
}

UniqueRows uniqueerrRows(std::span<const Row2> a, double err) {
  UniqueRows r;
  if (a.empty()) return r;
  std::vector<std::size_t> order(a.size());
  std::iota(order.begin(), order.end(), 0);
  stableSort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    if (lessNanLast(a[i][0], a[j][0])) return true;
    if (lessNanLast(a[j][0], a[i][0])) return false;
    return lessNanLast(a[i][1], a[j][1]);
  });
  groupSorted(
      order, r.ndx, r.pos,
      [&](std::size_t k) {
        const Row2& p = a[order[k - 1]];
        const Row2& q = a[order[k]];
        return closeEnough(p[0], q[0], err) && closeEnough(p[1], q[1], err);
      },
      [&](std::size_t i) { r.b.push_back(a[i]); });
  return r;
}

void mergeWithinTolerance(std::vector<double>& values, double err) {
  // Mostly no two values lie within err of each other without being identical, and every value
  // is then its own group's representative. (0 and -0 are equal but not identical: a group
  // holding both is represented by one of them.)
  std::optional<bool> apart = apartByCells(values, err);
  if (!apart) apart = apartBySorting(values, err);
  if (*apart) return;
  const UniqueValues u = uniqueerr(values, err);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = u.b[u.pos[i]];
}

}  // namespace calvian::polygon
