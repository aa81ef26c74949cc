/*
 * Files box ids under hashed cell keys and answers a query by gathering the ids from the cells it
 * touches. insert and candidates both go through rangeOf, so stored and query boxes are widened
 * and numbered alike. Boxes that rangeOf rejects go to a side list that is added to every
 * non-empty query's result.
 */
#include "polygon/box_grid.h"

#include <algorithm>
#include <cmath>

namespace calvian::polygon {
namespace {

// Cells a box may span before it is kept aside instead.
constexpr std::int64_t kMaxCellsAcross = 16;

}  // namespace

BoxGrid::BoxGrid(double cellSize) : cell_(cellSize) {}

double BoxGrid::cellSizeFor(const std::vector<RingBox>& boxes) {
  std::vector<double> sides;
  for (const RingBox& b : boxes) {
    if (!b.empty()) sides.push_back(std::max(b.xhi - b.xlo, b.yhi - b.ylo));
  }
  if (sides.empty()) return 0;
  // An even count takes the upper middle: sides 1, 2, 3, 10 give 3.
  std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
  return sides[sides.size() / 2];
}

std::uint64_t BoxGrid::key(std::int64_t ix, std::int64_t iy) {
  // Only the low 32 bits of each number survive, so far-apart cells can share a key; that merely
  // adds candidates and loses none.
  return (static_cast<std::uint64_t>(ix) << 32) ^ static_cast<std::uint64_t>(iy & 0xffffffff);
}

bool BoxGrid::rangeOf(const RingBox& box, CellRange& range) const {
  // With a cell size of 0 every box is kept aside, and each non-empty query returns all ids.
  if (!(cell_ > 0) || !std::isfinite(cell_) || box.empty()) return false;
  const RingBox w = widenedBox(box);
  const double limit = 1e15;  // cell numbers well inside 64 bits
  const double x0 = std::floor(w.xlo / cell_), x1 = std::floor(w.xhi / cell_);
  const double y0 = std::floor(w.ylo / cell_), y1 = std::floor(w.yhi / cell_);
  for (double v : {x0, x1, y0, y1}) {
    // Written as a negation so that NaN fails too; the casts below are undefined for NaN or
    // out-of-range values.
    if (!(std::fabs(v) < limit)) return false;
  }
  range = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(x1),
           static_cast<std::int64_t>(y0), static_cast<std::int64_t>(y1)};
  // Cells 0 to 15 pass and 0 to 16 do not, so one box fills at most 16 x 16 cells.
  return range.x1 - range.x0 < kMaxCellsAcross && range.y1 - range.y0 < kMaxCellsAcross;
}

void BoxGrid::insert(std::size_t id, const RingBox& box) {
  if (box.empty()) return;  // an empty ring overlaps nothing
  CellRange r;
  if (!rangeOf(box, r)) {
    aside_.push_back(id);
    return;
  }
  for (std::int64_t ix = r.x0; ix <= r.x1; ++ix) {
    for (std::int64_t iy = r.y0; iy <= r.y1; ++iy) cells_[key(ix, iy)].push_back(id);
  }
}

std::vector<std::size_t> BoxGrid::candidates(const RingBox& box) const {
  std::vector<std::size_t> out;
  if (box.empty()) return out;
  CellRange r;
  if (!rangeOf(box, r)) {
    // A query box too wide for the cells meets everything filed.
    for (const auto& [k, ids] : cells_) out.insert(out.end(), ids.begin(), ids.end());
  } else {
    for (std::int64_t ix = r.x0; ix <= r.x1; ++ix) {
      for (std::int64_t iy = r.y0; iy <= r.y1; ++iy) {
        auto it = cells_.find(key(ix, iy));
        if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
      }
    }
  }
  out.insert(out.end(), aside_.begin(), aside_.end());
  // A box spanning several cells is gathered once per shared cell; sorting brings its repeats
  // together for unique.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace calvian::polygon
