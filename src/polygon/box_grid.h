#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "polygon/may_overlap.h"

namespace calvian::polygon {

// Boxes filed in square cells, to find the boxes near a given one without looking at all of
// them. A box is filed, widened by its share of the gap mayOverlap allows, in every cell it
// touches; one that would touch too many cells, or that has no finite bounds, is kept aside and
// offered to every query.
class BoxGrid {
 public:
  explicit BoxGrid(double cellSize);

  // A cell size for boxes like these: the median of their larger sides (0 for no box).
  static double cellSizeFor(const std::vector<RingBox>& boxes);

  void insert(std::size_t id, const RingBox& box);

  // Ids (ascending, each once) of the filed boxes that may overlap the given box; a superset
  // of those for which mayOverlap holds.
  std::vector<std::size_t> candidates(const RingBox& box) const;

 private:
  struct CellRange {
    std::int64_t x0, x1, y0, y1;
  };

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
  std::vector<std::size_t> aside_;

  bool rangeOf(const RingBox& box, CellRange& range) const;
  static std::uint64_t key(std::int64_t ix, std::int64_t iy);
};

}  // namespace calvian::polygon
