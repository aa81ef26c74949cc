#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace calvian::polygon {

// Unique values within a tolerance. The values are sorted ascending (stably, NaN last); sorted
// neighbours whose difference d satisfies 0 <= d <= err are equal, and runs of equal neighbours
// form one group, so a group may span more than err. Every group is represented by its last
// (largest) member.
struct UniqueValues {
  std::vector<double> b;         // one value per group, ascending
  std::vector<std::size_t> ndx;  // input position of each group's representative
  std::vector<std::size_t> pos;  // group (index into b) of every input element
};
UniqueValues uniqueerr(std::span<const double> a, double err);

// The same for rows of two columns, sorted lexicographically; neighbour rows are equal when both
// columns differ by at most err.
using Row2 = std::array<double, 2>;
struct UniqueRows {
  std::vector<Row2> b;
  std::vector<std::size_t> ndx;
  std::vector<std::size_t> pos;
};
UniqueRows uniqueerrRows(std::span<const Row2> a, double err);

// Replaces every value by the representative of its group (b(pos)).
void mergeWithinTolerance(std::vector<double>& values, double err);

}  // namespace calvian::polygon
