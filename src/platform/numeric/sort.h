#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace calvian::num {

enum class SortOrder { Ascending, Descending };

// Sorted values and where each came from: values[k] == input[index[k]].
struct SortResult {
  std::vector<double> values;
  std::vector<std::size_t> index;
};

// Stable sort: equal values keep their input order. NaN counts as larger than every number, so
// NaNs come last in ascending order and first in descending order.
SortResult sort(std::span<const double> values, SortOrder order = SortOrder::Ascending);

// One key of a row sort: a column (0-based) and its direction.
struct SortKey {
  std::size_t column = 0;
  SortOrder order = SortOrder::Ascending;
};

// A row-major table sorted by rows, and where each row came from.
struct SortRowsResult {
  std::vector<double> table;
  std::vector<std::size_t> index;
};

// Stable sort of the rows of a row-major table with `columns` columns, by the keys in turn (all
// columns left to right, ascending, when no key is given); NaN as in `sort`.
SortRowsResult sortrows(std::span<const double> table, std::size_t columns,
                        std::span<const SortKey> keys = {});

// Writes the indices of the points (x, y) into `order` (as long as x) ordered by position: by x,
// then by y; points at the same position by index.
void positionOrder(std::span<const double> x, std::span<const double> y, std::span<int> order);

}  // namespace calvian::num
