#pragma once

#include <vector>

#include "polygon/may_overlap.h"
#include "polygon/overlap_groups.h"

namespace calvian::polygon {

// Every pair [i j] for which mayOverlap(first[i], second[j]) holds, sorted by i and then j. A
// sweep along x over the boxes finds them without testing every pair, so that polygons far
// apart cost nothing.
std::vector<OverlapPair> overlappingPairs(const std::vector<RingBox>& first,
                                          const std::vector<RingBox>& second);

}  // namespace calvian::polygon
