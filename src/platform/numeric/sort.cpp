/*
 * Sorts by permuting indices rather than data: sort and sortrows number the input 0, 1, 2, ...,
 * order those numbers by the values they point at, and gather the output through them. Both rest
 * on one NaN-aware comparison. positionOrder compares coordinates directly and writes its
 * permutation into the caller's span.
 */
#include "platform/numeric/sort.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

// a before b in the given direction, NaN as the largest value; false for equal values.
bool before(double a, double b, SortOrder order) {
  // Two NaNs give false both ways and so tie. A bare a < b would make NaN tie with every number,
  // which is no valid ordering for std::stable_sort.
  if (order == SortOrder::Ascending) return !std::isnan(a) && (std::isnan(b) || a < b);
  return !std::isnan(b) && (std::isnan(a) || a > b);
}

}  // namespace

SortResult sort(std::span<const double> values, SortOrder order) {
  SortResult out;
  out.index.resize(values.size());
  std::iota(out.index.begin(), out.index.end(), std::size_t{0});
  std::stable_sort(out.index.begin(), out.index.end(), [&](std::size_t a, std::size_t b) {
    return before(values[a], values[b], order);
  });
  out.values.reserve(values.size());
  for (std::size_t i : out.index) out.values.push_back(values[i]);
  return out;
}

SortRowsResult sortrows(std::span<const double> table, std::size_t columns,
                        std::span<const SortKey> keys) {
  // Zero columns pass only with an empty table; testing for them first also keeps the modulo from
  // dividing by zero.
  if (columns == 0 ? !table.empty() : table.size() % columns != 0) {
    throw Error("sortrows: the table size is not a whole number of rows");
  }
  // Lives outside the if because keys, which owns nothing, may point at it until the sort is done.
  std::vector<SortKey> all;
  if (keys.empty()) {
    for (std::size_t c = 0; c < columns; ++c) all.push_back({c, SortOrder::Ascending});
    keys = all;
  }
  for (const SortKey& k : keys) {
    if (k.column >= columns) throw Error("sortrows: sort column out of range");
  }
  const std::size_t rows = columns == 0 ? 0 : table.size() / columns;
  SortRowsResult out;
  out.index.resize(rows);
  std::iota(out.index.begin(), out.index.end(), std::size_t{0});
  std::stable_sort(out.index.begin(), out.index.end(), [&](std::size_t a, std::size_t b) {
    for (const SortKey& k : keys) {
      const double va = table[a * columns + k.column], vb = table[b * columns + k.column];
      if (before(va, vb, k.order)) return true;
      // Neither row before the other is a tie in this column, so the next key decides.
      if (before(vb, va, k.order)) return false;
    }
    return false;
  });
  out.table.reserve(table.size());
  for (std::size_t r : out.index) {
    out.table.insert(out.table.end(), table.begin() + r * columns,
                     table.begin() + (r + 1) * columns);
  }
  return out;
}

void positionOrder(std::span<const double> x, std::span<const double> y, std::span<int> order) {
  std::iota(order.begin(), order.end(), 0);
  const auto before = [&](int a, int b) {
    if (x[a] != x[b]) return x[a] < x[b];
    if (y[a] != y[b]) return y[a] < y[b];
    // No two indices tie, so std::sort gives one result although it is not stable.
    return a < b;
  };
  // Points merged by position come in this order already (the helpers' data points): one look
  // through them then spares the sort, whose order is the only one there is.
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::sort(order.begin(), order.end(), before);
}

}  // namespace calvian::num
