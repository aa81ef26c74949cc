#include "polygon/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace calvian::polygon {
namespace {

// Lists with many equal keys, of every length up to well past the insertion limit, come out in
// the order std::stable_sort gives, equal keys in their first order.
TEST(StableSort, OrdersAsTheStandardStableSortOnBothSidesOfTheInsertionLimit) {
  std::mt19937_64 rng(20261212);
  std::uniform_int_distribution<int> key(0, 6);
  auto byKey = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.first < b.first;
  };
  for (int n = 0; n <= 3 * kInsertionSortBelow; ++n) {
    std::vector<std::pair<int, int>> items;
    for (int k = 0; k < n; ++k) items.push_back({key(rng), k});
    std::vector<std::pair<int, int>> want = items;
    std::stable_sort(want.begin(), want.end(), byKey);
    stableSort(items.begin(), items.end(), byKey);
    ASSERT_EQ(items, want) << n << " items";
  }
}

}  // namespace
}  // namespace calvian::polygon
