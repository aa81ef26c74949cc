/*
 * Finds candidate pairs by sweeping the widened boxes in order of their lower x, then confirms
 * each with mayOverlap on the original boxes. Boxes are first split by whether their widened
 * bounds are finite. Those that are not skip the sweep and are paired by plain loops. A final sort
 * puts the pairs from both sources into one order.
 */
#include "polygon/overlapping_pairs.h"

#include <algorithm>
#include <cmath>

namespace calvian::polygon {
namespace {

// A widened box (widenedBox) of the first or the second list.
struct Widened {
  double xlo, xhi, ylo, yhi;
  std::size_t index;
  int side;
};

Widened widened(const RingBox& b, std::size_t index, int side) {
  const RingBox w = widenedBox(b);
  return {w.xlo, w.xhi, w.ylo, w.yhi, index, side};
}

}  // namespace

std::vector<OverlapPair> overlappingPairs(const std::vector<RingBox>& first,
                                          const std::vector<RingBox>& second) {
  std::vector<OverlapPair> pairs;
  // Boxes reaching to infinity cannot be sorted; they are tested against every box instead.
  std::vector<Widened> items;
  std::vector<std::size_t> wild[2];
  auto add = [&](const std::vector<RingBox>& boxes, int side) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].empty()) continue;
      const Widened w = widened(boxes[i], i, side);
      if (std::isfinite(w.xlo) && std::isfinite(w.xhi) && std::isfinite(w.ylo) &&
          std::isfinite(w.yhi)) {
        items.push_back(w);
      } else {
        wild[side].push_back(i);
      }
    }
  };
  add(first, 0);
  add(second, 1);
  // This also covers pairs where both boxes are unbounded, so the next loop needs only the finite
  // boxes of the first list.
  for (std::size_t i : wild[0]) {
    for (std::size_t j = 0; j < second.size(); ++j) {
      if (mayOverlap(first[i], second[j])) pairs.push_back({i, j});
    }
  }
  for (const Widened& it : items) {
    if (it.side != 0) continue;
    for (std::size_t j : wild[1]) {
      if (mayOverlap(first[it.index], second[j])) pairs.push_back({it.index, j});
    }
  }
  std::sort(items.begin(), items.end(),
            [](const Widened& p, const Widened& q) { return p.xlo < q.xlo; });

  // These point into items, which must not grow or be reordered from here on.
  std::vector<const Widened*> active[2];
  for (const Widened& it : items) {
    std::vector<const Widened*>& other = active[1 - it.side];
    // Later boxes start no further left, so a box ending before this start can meet none of them.
    // With ends 3 and 5 and a start of 5, only the first goes.
    std::erase_if(other, [&](const Widened* o) { return o->xhi < it.xlo; });
    for (const Widened* o : other) {
      if (o->yhi < it.ylo || it.yhi < o->ylo) continue;
      const std::size_t i = it.side == 0 ? it.index : o->index;
      const std::size_t j = it.side == 0 ? o->index : it.index;
      if (mayOverlap(first[i], second[j])) pairs.push_back({i, j});
    }
    active[it.side].push_back(&it);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace calvian::polygon
