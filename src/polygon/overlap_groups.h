#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace calvian::polygon {

// A pair [i j]: item i of a first list overlaps item j of a second list.
using OverlapPair = std::array<std::size_t, 2>;

// Gathers the pairs into groups of transitively overlapping items, alternating between the two
// lists: starting from the first remaining pair, the pairs of the first-list items in hand are
// taken, then the pairs of the second-list items so reached, and so on until nothing more joins.
// Groups come in the order they close, and each keeps its pairs in the order they were taken.
std::vector<std::vector<OverlapPair>> overlapGroups(std::vector<OverlapPair> pairs);
}  // namespace calvian::polygon
