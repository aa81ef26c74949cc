#pragma once

#include <algorithm>
#include <iterator>
#include <utility>

namespace calvian::polygon {

// Lists shorter than this are sorted by insertion, which needs no buffer.
inline constexpr std::ptrdiff_t kInsertionSortBelow = 32;

// std::stable_sort with the same result, without the temporary buffer std::stable_sort asks the
// heap for on every call when the list is short: the contour operations sort many lists of a
// few crossings or vertices.
template <typename It, typename Less>
void stableSort(It first, It last, Less less) {
  if (last - first >= kInsertionSortBelow) {
    std::stable_sort(first, last, less);
    return;
  }
  for (It i = first; i != last; ++i) {
    if (i == first) continue;
    auto v = std::move(*i);
    It j = i;
    for (; j != first && less(v, *std::prev(j)); --j) *j = std::move(*std::prev(j));
    *j = std::move(v);
  }
}

}  // namespace calvian::polygon
