#pragma once

// Items filed in buckets, and boxes filed in square cells, for the one pass over all edges.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace calvian::polygon::sweep {

// Indices of the one pass over all edges (set_sweep.h): edges, rings, nodes, pieces, faces.
using Id = std::uint32_t;
inline constexpr Id kNone = std::numeric_limits<Id>::max();

// Files items 0 .. items - 1 in buckets, counting first: reach(k, put) calls put(b) for every
// bucket b that item k goes in. The items of bucket b end up in filed[start[b] .. start[b + 1]).
template <class Reach, class List>
void fileInBuckets(std::size_t buckets, std::size_t items, Reach reach, List& start, List& filed,
                   List& fill) {
  start.assign(buckets + 1, 0);
  for (std::size_t k = 0; k < items; ++k) reach(k, [&](std::size_t b) { ++start[b + 1]; });
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  filed.resize(start[buckets]);
  fill.assign(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < items; ++k) {
    reach(k, [&](std::size_t b) { filed[fill[b]++] = static_cast<Id>(k); });
  }
}

struct Box {
  double xlo, xhi, ylo, yhi;
};

// Boxes filed in square cells about their size, to find those around a point.
class BoxCells {
 public:
  BoxCells() = default;
  explicit BoxCells(std::span<const Box> boxes) { build(boxes); }

  // Files the boxes anew, keeping the room of the lists.
  void build(std::span<const Box> boxes) {
    start_.clear();
    items_.clear();
    if (boxes.empty()) return;
    double xlo = boxes[0].xlo, xhi = boxes[0].xhi, ylo = boxes[0].ylo, yhi = boxes[0].yhi;
    double extent = 0;
    for (const Box& b : boxes) {
      xlo = std::min(xlo, b.xlo), xhi = std::max(xhi, b.xhi);
      ylo = std::min(ylo, b.ylo), yhi = std::max(yhi, b.yhi);
      extent += std::max(b.xhi - b.xlo, b.yhi - b.ylo);
    }
    const double n = static_cast<double>(boxes.size());
    cell_ = std::max(extent / n, std::sqrt((xhi - xlo) * (yhi - ylo) / (4 * n)));
    if (!(cell_ > 0)) cell_ = 1;
    x0_ = xlo, y0_ = ylo;
    columns_ = static_cast<std::int64_t>((xhi - xlo) / cell_) + 1;
    rows_ = static_cast<std::int64_t>((yhi - ylo) / cell_) + 1;
    const auto cells = static_cast<std::size_t>(columns_ * rows_);
    const auto reach = [&](std::size_t k, auto put) {
      const Box& b = boxes[k];
      for (std::int64_t cy = row(b.ylo); cy <= row(b.yhi); ++cy) {
        for (std::int64_t cx = column(b.xlo); cx <= column(b.xhi); ++cx) {
          put(static_cast<std::size_t>(cy * columns_ + cx));
        }
      }
    };
    fileInBuckets(cells, boxes.size(), reach, start_, items_, fill_);
  }

  // The boxes filed in the cell of a point (a superset of those that hold it).
  std::pair<const Id*, const Id*> at(double x, double y) const {
    if (start_.empty()) return {nullptr, nullptr};
    const auto c = static_cast<std::size_t>(row(y) * columns_ + column(x));
    return {items_.data() + start_[c], items_.data() + start_[c + 1]};
  }

 private:
  double cell_ = 1, x0_ = 0, y0_ = 0;
  std::int64_t columns_ = 1, rows_ = 1;
  std::vector<Id> start_, items_, fill_;

  std::int64_t column(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((x - x0_) / cell_), 0, columns_ - 1);
  }
  std::int64_t row(double y) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((y - y0_) / cell_), 0, rows_ - 1);
  }
};
}  // namespace calvian::polygon::sweep
