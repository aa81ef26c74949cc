/*
 * Answers set questions about doubles by sorting. unique and uniqueRows pass a sorted order of
 * positions to group, which turns each run of equal items into one result entry; ismember searches
 * a sorted copy of the set, and setdiff filters the output of unique through ismember. Equality is
 * plain == throughout, so a NaN matches nothing, not even itself.
 */
#include "platform/numeric/sets.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/sort.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {

// Groups consecutive equal items of a sorted order and fills the unique result maps.
template <class Equal, class Keep>
void group(const std::vector<std::size_t>& order, Occurrence occurrence, Equal equal, Keep keep,
           std::vector<std::size_t>& index, std::vector<std::size_t>& inverse) {
  // Equal items must be adjacent in `order`, which is a permutation of the input positions, so
  // every element of inverse gets written.
  inverse.resize(order.size());
  std::size_t k = 0;
  while (k < order.size()) {
    std::size_t end = k + 1;
    while (end < order.size() && equal(order[k], order[end])) ++end;
    // The sort is stable, so the run is in input order.
    const std::size_t chosen = occurrence == Occurrence::First ? order[k] : order[end - 1];
    // Must come before the push_back: index.size() is still the position this run is about to
    // take. For {3, 1, 3} the order is 1, 0, 2; with Last, index becomes {1, 2} and inverse {1, 0,
    // 1}.
    for (std::size_t j = k; j < end; ++j) inverse[order[j]] = index.size();
    index.push_back(chosen);
    keep(chosen);
    k = end;
  }
}

}  // namespace

UniqueResult unique(std::span<const double> values, Occurrence occurrence) {
  const SortResult sorted = sort(values);
  UniqueResult out;
  group(
      sorted.index, occurrence,
      [&](std::size_t a, std::size_t b) { return values[a] == values[b]; },
      [&](std::size_t i) { out.values.push_back(values[i]); }, out.index, out.inverse);
  return out;
}

UniqueRowsResult uniqueRows(std::span<const double> table, std::size_t columns,
                            Occurrence occurrence) {
  const SortRowsResult sorted = sortrows(table, columns);
  UniqueRowsResult out;
  auto sameRow = [&](std::size_t a, std::size_t b) {
    for (std::size_t c = 0; c < columns; ++c) {
      // Written as a negated == so that a NaN in either row makes the rows differ.
      if (!(table[a * columns + c] == table[b * columns + c])) return false;
    }
    return true;
  };
  auto keep = [&](std::size_t r) {
    out.table.insert(out.table.end(), table.begin() + r * columns,
                     table.begin() + (r + 1) * columns);
  };
  group(sorted.index, occurrence, sameRow, keep, out.index, out.inverse);
  return out;
}

MembershipResult ismember(std::span<const double> values, std::span<const double> set) {
  const SortResult sorted = sort(set);  // stable: equal members keep increasing positions
  MembershipResult out;
  out.found.resize(values.size());
  out.location.assign(values.size(), MembershipResult::kNotFound);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (std::isnan(v)) continue;
    // A NaN member counts as not less than v, which keeps the NaNs at the end of the sorted set on
    // the far side of the search.
    const auto it = std::lower_bound(sorted.values.begin(), sorted.values.end(), v,
                                     [](double a, double b) { return !std::isnan(a) && a < b; });
    // The search stops at the first of several equal members, so its index is the lowest: 5 in {5,
    // 2, 5} gives 0.
    if (it != sorted.values.end() && *it == v) {
      out.found[i] = true;
      out.location[i] = sorted.index[it - sorted.values.begin()];
    }
  }
  return out;
}

std::vector<double> setdiff(std::span<const double> a, std::span<const double> b) {
  const UniqueResult distinct = unique(a, Occurrence::First);
  const MembershipResult member = ismember(distinct.values, b);
  std::vector<double> out;
  for (std::size_t k = 0; k < distinct.values.size(); ++k) {
    // Filtering keeps the ascending order of unique, and NaNs pass because ismember never finds
    // them.
    if (!member.found[k]) out.push_back(distinct.values[k]);
  }
  return out;
}

}  // namespace calvian::num
