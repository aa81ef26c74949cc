#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace calvian::num {

// Which of several equal elements an index names.
enum class Occurrence { First, Last };

// Distinct values in ascending order, with index[k] the position (0-based) in the input of the
// first or last occurrence of values[k], and inverse[i] the position of input[i] in values.
// NaN is never equal to anything, so every NaN is kept, after the numbers, in input order.
struct UniqueResult {
  std::vector<double> values;
  std::vector<std::size_t> index;
  std::vector<std::size_t> inverse;
};
UniqueResult unique(std::span<const double> values, Occurrence occurrence);

// Distinct rows of a row-major table with `columns` columns, sorted ascending column by column
// (NaN last), with the same index and inverse maps; rows holding a NaN are all distinct.
struct UniqueRowsResult {
  std::vector<double> table;
  std::vector<std::size_t> index;
  std::vector<std::size_t> inverse;
};
UniqueRowsResult uniqueRows(std::span<const double> table, std::size_t columns,
                            Occurrence occurrence);

// For every element of `values`: whether it occurs in `set` and the lowest position (0-based)
// where it does (kNotFound when it does not). NaN is never a member.
struct MembershipResult {
  static constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();
  std::vector<bool> found;
  std::vector<std::size_t> location;
};
MembershipResult ismember(std::span<const double> values, std::span<const double> set);

// The distinct values of a that are not in b, ascending (every NaN of a kept, last).
std::vector<double> setdiff(std::span<const double> a, std::span<const double> b);

}  // namespace calvian::num
