#include "platform/graphics/child_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "platform/graphics/counting_list.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/marker_reach.h"
#include "platform/graphics/model.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/unfilled_allocator.h"

namespace calvian::hg {

using val::Value;

namespace {

// Lists whose every item is written once they are sized.
using Numbers = std::vector<std::uint32_t, num::UnfilledAllocator<std::uint32_t>>;

constexpr std::uint32_t kLeft = 0x80000000u;  // ranks and the serials of grid points stay below
constexpr std::size_t kChunk = std::size_t{1} << 14;
// Beyond this many changes or children outside the grid since it was laid, laying it again is
// as quick as catching up.
constexpr std::size_t kMostChanges = 4096;

// A single point as the grid keeps it: a line of one x and one y, both finite.
bool isGridPoint(const Object& o, std::span<const double> x, std::span<const double> y) {
  return o.type == Type::Line && x.size() == 1 && y.size() == 1 && std::isfinite(x[0]) &&
         std::isfinite(y[0]);
}

// About this many points are taken to find where the points lie.
constexpr std::size_t kSampleSize = 65536;

// Where a sample's values lie but for its far ones: the middle of the values in order, all but a
// 1024th at either end, widened on either side by its own width. All of them without a sample of
// at least 1024 values. Only the two values at the ends of the middle are put in their places.
std::pair<double, double> bulkAlong(std::vector<double> sample) {
  if (sample.size() < 1024) return {-HUGE_VAL, HUGE_VAL};
  const std::size_t cut = sample.size() / 1024;
  const auto first = sample.begin() + std::ptrdiff_t(cut),
             last = sample.end() - 1 - std::ptrdiff_t(cut);
  std::nth_element(sample.begin(), first, sample.end());
  // What follows the first lies at or above it: the last is among them.
  std::nth_element(first + 1, last, sample.end());
  const double lo = *first, hi = *last, wide = hi - lo;
  return {lo - wide, hi + wide};
}

// A cell coordinate along one axis, clamped to [lo, hi]; NaN gives `nan`.
std::int64_t cellAlong(double v, double origin, double inverse, std::int64_t lo, std::int64_t hi,
                       std::int64_t nan) {
  const double t = (v - origin) * inverse;
  if (std::isnan(t)) return nan;
  return static_cast<std::int64_t>(
      std::floor(std::clamp(t, static_cast<double>(lo), static_cast<double>(hi))));
}

}  // namespace

class ChildIndex {
 public:
  // Brought up to date with the children of `axes`.
  void update(const Object& axes) {
    World& w = world();
    if (at_ == w.changes && resizedAt_ == w.resizes) return;
    if (!catchUp(axes)) lay(axes);
    at_ = w.changes;
    resizedAt_ = w.resizes;
  }

  double markerSize() const { return markerSize_; }

  void visitOutside(bool hiddenToo,
                    const std::function<bool(const ShownObject&, std::uint32_t)>& visit) const {
    DressedRow row;
    for (auto it = byRank_.rbegin(); it != byRank_.rend(); ++it) {
      const Object* c = world().see(it->second, row);
      if (!c || (!hiddenToo && !detail::handleShown(*c))) continue;
      if (!visit(ShownObject(*c), it->first)) return;
    }
  }

  // Every point of the cells [cx0, cx1] x [cy0, cy1] that is still in the grid.
  template <class Visit>
  void visitCells(std::int64_t cx0, std::int64_t cx1, std::int64_t cy0, std::int64_t cy1,
                  Visit&& visit) const {
    for (std::int64_t cy = std::max<std::int64_t>(cy0, 0); cy <= std::min(cy1, ny_ - 1); ++cy)
      for (std::int64_t cx = std::max<std::int64_t>(cx0, 0); cx <= std::min(cx1, nx_ - 1); ++cx) {
        const auto cell = static_cast<std::size_t>(cy * nx_ + cx);
        for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          const std::uint32_t i = items_[k];
          if (!left(i)) visit(World::handleOf(serials_[i]), ranks_[i]);
        }
      }
  }

  template <class Visit>
  void visitIn(double x0, double x1, double y0, double y1, Visit&& visit) const {
    if (nx_ == 0) return;
    const std::int64_t cx0 = cellAlong(x0, x0_, invW_, -1, nx_, -1);
    const std::int64_t cx1 = cellAlong(x1, x0_, invW_, -1, nx_, nx_);
    const std::int64_t cy0 = cellAlong(y0, y0_, invH_, -1, ny_, -1);
    const std::int64_t cy1 = cellAlong(y1, y0_, invH_, -1, ny_, ny_);
    // One cell more each way: a bound's cell and a point's are found by the same rounding.
    visitCells(cx0 - 1, cx1 + 1, cy0 - 1, cy1 + 1, visit);
  }

  // The cells in rings around (px, py), nearest first, until `done(lowest)` says that no point
  // beyond the ring reached can be nearer than `lowest` (a bound on the distance, squared).
  template <class Visit, class Done>
  void visitAround(double px, double py, Visit&& visit, Done&& done) const {
    if (nx_ == 0) return;
    constexpr double kFar = 1099511627776.0;  // 2^40 cells: any pick beyond is as far
    const std::int64_t cx = cellAlong(px, x0_, invW_, -kFar, kFar, 0);
    const std::int64_t cy = cellAlong(py, y0_, invH_, -kFar, kFar, 0);
    const auto gap = [](std::int64_t c, std::int64_t n) -> std::int64_t {
      return c < 0 ? -c : c > n - 1 ? c - (n - 1) : 0;
    };
    const std::int64_t first = std::max(gap(cx, nx_), gap(cy, ny_));
    const std::int64_t last =
        std::max({std::abs(cx), std::abs(cx - (nx_ - 1)), std::abs(cy), std::abs(cy - (ny_ - 1))});
    for (std::int64_t r = first; r <= last; ++r) {
      // A point and the pick each lie within a cell of the one their rounding gives, so a point
      // r rings out is at least r - 3 cell sides away.
      if (r >= 3) {
        const double lowest = static_cast<double>(r - 3) * step_ * (1 - 1e-9);
        if (done(lowest * lowest)) return;
      }
      if (r == 0) {
        visitCells(cx, cx, cy, cy, visit);
        continue;
      }
      visitCells(cx - r, cx + r, cy - r, cy - r, visit);
      visitCells(cx - r, cx + r, cy + r, cy + r, visit);
      visitCells(cx - r, cx - r, cy - r + 1, cy + r - 1, visit);
      visitCells(cx + r, cx + r, cy - r + 1, cy + r - 1, visit);
    }
  }

  template <class Visit>
  void visitAll(Visit&& visit) const {
    visitCells(0, nx_ - 1, 0, ny_ - 1, visit);
  }

 private:
  std::uint64_t at_ = 0, resizedAt_ = 0;  // 0: never laid
  // The points of the grid by serial number, each with its rank and whether it left the grid.
  CountingList serials_, ranks_;
  std::vector<std::uint64_t> left_;  // a bit a point
  // The grid: cells row by row, each with the places in serials_ of its points.
  std::int64_t nx_ = 0, ny_ = 0;
  double x0_ = 0, y0_ = 0, invW_ = 0, invH_ = 0, step_ = 0;
  Numbers cellStart_, items_;
  double markerSize_ = 0;
  // The children outside the grid, by handle and by rank.
  std::unordered_map<Handle, std::uint32_t> rankOf_;
  std::map<std::uint32_t, Handle> byRank_;
  std::uint32_t nextRank_ = 0;
  std::size_t laidOutside_ = 0;

  bool left(std::size_t place) const { return (left_[place >> 6] >> (place & 63)) & 1; }
  void leave(std::size_t place) { left_[place >> 6] |= std::uint64_t{1} << (place & 63); }
  // The place of a point in serials_, or npos.
  std::size_t pointOf(Handle h) const {
    const std::size_t s = World::serialOf(h);
    if (s > std::numeric_limits<std::uint32_t>::max()) return std::string::npos;
    return serials_.find(static_cast<std::uint32_t>(s));
  }
  void putOutside(Handle h, std::uint32_t rank) {
    if (const auto it = rankOf_.find(h); it != rankOf_.end()) byRank_.erase(it->second);
    rankOf_[h] = rank;
    byRank_[rank] = h;
  }
  void dropOutside(Handle h) {
    if (const auto it = rankOf_.find(h); it != rankOf_.end()) {
      byRank_.erase(it->second);
      rankOf_.erase(it);
    }
  }

  bool catchUp(const Object& axes);
  void lay(const Object& axes);
  void layGrid(std::size_t points, double x0, double x1, double y0, double y1);
  // `spare`: a list no longer needed, written over with the points by cell, so that they take
  // pages the process already has rather than new ones, each cleared on its first write.
  void placeInCells(const Numbers& cells, Numbers spare);
};

void ChildIndexDeleter::operator()(ChildIndex* index) const {
  delete index;
}

namespace {

// The children changed since `since` all lie in the newest `tail` children of `axes`, or they
// changed in place; false when the model's records do not reach back that far.
bool changedSince(const Object& axes, std::uint64_t since, std::size_t& tail,
                  std::vector<Handle>& changed) {
  World& w = world();
  if (since == 0 || since < w.changedFrom || since < w.reorderedFrom) return false;
  const auto& list = w.recentChanges;
  const auto first =
      std::upper_bound(list.begin(), list.end(), since,
                       [](std::uint64_t at, const World::Change& c) { return at < c.at; });
  if (static_cast<std::size_t>(list.end() - first) > kMostChanges) return false;
  // Each change moves at most one child to the newest place; a reorder moves the newest it names.
  tail = static_cast<std::size_t>(list.end() - first);
  for (auto it = first; it != list.end(); ++it) changed.push_back(it->object);
  for (const World::Reorder& r : w.recentReorders)
    if (r.at > since && r.parent == axes.handle) tail += r.newest;
  return tail <= kMostChanges + axes.children().size() / 4 + 64;
}

}  // namespace

bool ChildIndex::catchUp(const Object& axes) {
  World& w = world();
  if (resizedAt_ < w.resizedFrom) return false;
  std::size_t tail = 0;
  std::vector<Handle> changed;
  if (!changedSince(axes, at_, tail, changed)) return false;
  if (nextRank_ + tail >= kLeft) return false;  // ranks run out: laid again from 0
  // The newest children take new ranks in order: those that moved or came since keep the order
  // of the list, and the older ones before them kept their places.
  const std::size_t n = axes.children().size();
  const HandleSerial* children = axes.children().data();
  for (std::size_t i = n - std::min(tail, n); i < n; ++i) {
    const Handle h = children[i];
    const std::uint32_t rank = nextRank_++;
    if (rankOf_.count(h)) {
      putOutside(h, rank);
    } else if (const std::size_t p = pointOf(h); p != std::string::npos && !left(p)) {
      ranks_.set(p, rank);
    } else {
      putOutside(h, rank);
    }
  }
  // A changed child leaves the grid for the list (where it is looked at as it is now); one that
  // is no longer a child leaves both.
  DressedRow row;
  for (Handle h : changed) {
    if (h == axes.handle) continue;
    const Object* c = w.see(h, row);
    const std::size_t p = pointOf(h);
    const bool inGrid = p != std::string::npos && !left(p);
    if (!c || c->parent != axes.handle) {
      dropOutside(h);
      if (inGrid) leave(p);
      continue;
    }
    if (rankOf_.count(h)) continue;
    if (!inGrid) return false;  // a child the index never met: lay it again
    putOutside(h, ranks_[p]);
    leave(p);
  }
  // A point that grew its marker widens the reach of the grid.
  const auto& resized = w.recentResizes;
  const auto from =
      std::upper_bound(resized.begin(), resized.end(), resizedAt_,
                       [](std::uint64_t at, const World::Change& c) { return at < c.at; });
  for (auto it = from; it != resized.end(); ++it) {
    const std::size_t p = pointOf(it->object);
    if (p == std::string::npos || left(p)) continue;
    if (const Object* c = w.see(it->object, row))
      markerSize_ =
          std::max(markerSize_, markerSizeOf(*detail::storedOrDefault(*c, prop::MarkerSize)));
  }
  return rankOf_.size() <= laidOutside_ + kMostChanges;
}

void ChildIndex::lay(const Object& axes) {
  const std::size_t n = axes.children().size();
  const HandleSerial* children = axes.children().data();
  // What each run of children holds: its points (counted, with their extent and largest
  // marker) and the other children.
  struct Run {
    std::size_t points = 0;
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL, markerSize = 0;
    std::vector<std::pair<Handle, std::uint32_t>> outside;
    std::vector<double> sampleX, sampleY;  // every sampleStep-th point of the run
    // When every child of the run is a point whose x and y lie in columns of tables: the points
    // are then placed in the grid from the columns, without reading the drawing again. The
    // children from `from` on lie in the same two arrays, numbered alike, until the next
    // stretch's `from`: a run crosses the edge of a table's block, or of a table, into another.
    struct Stretch {
      std::size_t from;
      PointInTable columns;
    };
    bool inColumns = true;
    std::vector<Stretch> stretches;
    void takeColumns(const ShownValues& reader, std::size_t i, double x, double y) {
      PointInTable at = reader.pointInTable();
      at.z = nullptr;  // the grid places points by x and y alone
      if (!at || at.x[at.row] != x || at.y[at.row] != y) {
        inColumns = false;
      } else if (stretches.empty() || !stretches.back().columns.sameColumns(at)) {
        inColumns = stretches.size() < 8;  // beyond a few, the drawing is read point by point
        stretches.push_back({i, at});
      }
    }
  };
  const std::size_t sampleStep = std::max<std::size_t>(1, n / kSampleSize);
  const std::size_t runs = (n + kChunk - 1) / kChunk;
  std::vector<Run> met(runs);
  World& w = world();
  onEveryCore(runs, [&](std::size_t k) {
    // Read into a run of its own and put in its place when done: the runs side by side would
    // share cache lines, one run's samples next to the next one's counts.
    Run run;
    ShownValues reader({prop::XData, prop::YData, prop::MarkerSize});
    DressedRow row;
    for (std::size_t i = k * kChunk; i < std::min(n, (k + 1) * kChunk); ++i) {
      const Object* c = w.see(children[i], row);
      run.inColumns = run.inColumns && c;
      if (!c) continue;
      const auto rank = static_cast<std::uint32_t>(i);
      if (c->type == Type::Line && World::serialOf(c->handle) <= kLeft - 1) {
        const auto v = reader.read(ShownObject(*c));
        const auto x = ShownValues::numbers(*v[0]), y = ShownValues::numbers(*v[1]);
        if (isGridPoint(*c, x, y)) {
          if (run.points++ % sampleStep == 0)
            run.sampleX.push_back(x[0]), run.sampleY.push_back(y[0]);
          run.x0 = std::min(run.x0, x[0]), run.x1 = std::max(run.x1, x[0]);
          run.y0 = std::min(run.y0, y[0]), run.y1 = std::max(run.y1, y[0]);
          run.markerSize = std::max(run.markerSize, markerSizeOf(*v[2]));
          if (run.inColumns) run.takeColumns(reader, i, x[0], y[0]);
          continue;
        }
      }
      run.inColumns = false;
      run.outside.emplace_back(c->handle, rank);
    }
    met[k] = std::move(run);
  });
  std::vector<std::size_t> offset(runs + 1, 0);
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  markerSize_ = 0;
  rankOf_.clear();
  byRank_.clear();
  for (std::size_t k = 0; k < runs; ++k) {
    const Run& run = met[k];
    offset[k + 1] = offset[k] + run.points;
    x0 = std::min(x0, run.x0), x1 = std::max(x1, run.x1);
    y0 = std::min(y0, run.y0), y1 = std::max(y1, run.y1);
    markerSize_ = std::max(markerSize_, run.markerSize);
    for (const auto& [h, rank] : run.outside) {
      rankOf_.emplace(h, rank);
      byRank_.emplace_hint(byRank_.end(), rank, h);
    }
  }
  std::size_t points = offset[runs];
  // Points far from where nearly all of them lie (a stray shot at 0, 0 beside a survey) stay
  // outside the grid: spread over the extent they reach, the grid would hold the whole survey in
  // a few cells, and every click would read it all. The bulk is the middle of a sample of the
  // points, all but a 1024th at either end along each axis; a point further from the bulk than
  // the bulk is wide is far.
  std::vector<double> sampleX, sampleY;
  for (Run& run : met) {
    sampleX.insert(sampleX.end(), run.sampleX.begin(), run.sampleX.end());
    sampleY.insert(sampleY.end(), run.sampleY.begin(), run.sampleY.end());
    run.sampleX = {}, run.sampleY = {};
  }
  const std::pair<double, double> nearX = bulkAlong(std::move(sampleX));
  const std::pair<double, double> nearY = bulkAlong(std::move(sampleY));
  x0 = std::max(x0, nearX.first), x1 = std::min(x1, nearX.second);
  y0 = std::max(y0, nearY.first), y1 = std::min(y1, nearY.second);
  const auto isNear = [&](double x, double y) {
    return x >= nearX.first && x <= nearX.second && y >= nearY.first && y <= nearY.second;
  };
  // Every item of these lists is written below. The serial numbers and ranks are kept whole until
  // they are in order.
  serials_ = CountingList();
  ranks_ = CountingList();
  Numbers serial, rank;
  num::resizeReady(serial, points);
  num::resizeReady(rank, points);
  Numbers cells;
  num::resizeReady(cells, points);
  // The grid's shape, then each point's serial number, rank and cell, in the children's order;
  // a far point is marked and goes among the other children.
  constexpr std::uint32_t kFarPoint = std::numeric_limits<std::uint32_t>::max();
  layGrid(points, x0, x1, y0, y1);
  onEveryCore(runs, [&](std::size_t k) {
    Run& run = met[k];
    run.outside.clear();
    std::size_t j = offset[k];
    auto place = [&](std::size_t i, std::uint32_t s, double x, double y) {
      if (!isNear(x, y)) {
        run.outside.emplace_back(World::handleOf(s), static_cast<std::uint32_t>(i));
        cells[j++] = kFarPoint;
        return;
      }
      serial[j] = s;
      rank[j] = static_cast<std::uint32_t>(i);
      const std::int64_t cx = cellAlong(x, x0_, invW_, 0, nx_ - 1, 0);
      const std::int64_t cy = cellAlong(y, y0_, invH_, 0, ny_ - 1, 0);
      cells[j] = static_cast<std::uint32_t>(cy * nx_ + cx);
      ++j;
    };
    const std::size_t end = std::min(n, (k + 1) * kChunk);
    if (run.inColumns && !run.stretches.empty()) {
      for (std::size_t s = 0; s < run.stretches.size(); ++s) {
        const PointInTable& at = run.stretches[s].columns;
        const std::size_t to = s + 1 < run.stretches.size() ? run.stretches[s + 1].from : end;
        for (std::size_t i = run.stretches[s].from; i < to; ++i) {
          const std::size_t r = at.numbering.rowOf(children[i]);
          place(i, children[i].serial(), at.x[r], at.y[r]);
        }
      }
      return;
    }
    ShownValues reader({prop::XData, prop::YData});
    DressedRow row;
    for (std::size_t i = k * kChunk; i < end && j < offset[k + 1]; ++i) {
      const Object* c = w.see(children[i], row);
      if (!c || c->type != Type::Line || World::serialOf(c->handle) > kLeft - 1) continue;
      const auto v = reader.read(ShownObject(*c));
      const auto x = ShownValues::numbers(*v[0]), y = ShownValues::numbers(*v[1]);
      if (!isGridPoint(*c, x, y)) continue;
      place(i, static_cast<std::uint32_t>(World::serialOf(c->handle)), x[0], y[0]);
    }
  });
  std::size_t far = 0;
  for (const Run& run : met) {
    far += run.outside.size();
    for (const auto& [h, rank] : run.outside) {
      rankOf_.emplace(h, rank);
      byRank_.emplace(rank, h);
    }
  }
  if (far > 0) {
    std::size_t kept = 0;
    for (std::size_t j = 0; j < points; ++j)
      if (cells[j] != kFarPoint)
        serial[kept] = serial[j], rank[kept] = rank[j], cells[kept++] = cells[j];
    points = kept;
    serial.resize(points);
    rank.resize(points);
    cells.resize(points);
  }
  // Looked up by serial number: children made in order are already sorted so.
  if (!std::is_sorted(serial.begin(), serial.end())) {
    std::vector<std::uint32_t> order(points);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return serial[a] < serial[b]; });
    auto permuted = [&](const Numbers& v) {
      Numbers out(points);
      for (std::size_t j = 0; j < points; ++j) out[j] = v[order[j]];
      return out;
    };
    serial = permuted(serial);
    rank = permuted(rank);
    cells = permuted(cells);
  }
  serials_ = CountingList(serial);
  ranks_ = CountingList(rank);
  left_.assign((points + 63) / 64, 0);
  // The serial numbers are kept by serials_ now: their list, whose pages were written above,
  // takes the grid's points by cell.
  placeInCells(cells, std::move(serial));
  nextRank_ = static_cast<std::uint32_t>(n);
  laidOutside_ = rankOf_.size();
}

void ChildIndex::placeInCells(const Numbers& cells, Numbers spare) {
  // The points of each cell in serial order, sorted by cell in two steps that each run on
  // several cores: into bands of cells, run by run of points, then within each band.
  const std::size_t points = cells.size();
  const std::size_t cellCount = static_cast<std::size_t>(nx_ * ny_);
  // Bands of cells, as many as 64, each a power of two cells long.
  unsigned shift = 0;
  while ((cellCount >> shift) >= 64) ++shift;
  const std::size_t bands = (cellCount >> shift) + 1;
  auto bandOf = [&](std::uint32_t cell) { return std::size_t{cell} >> shift; };
  auto firstCell = [&](std::size_t b) { return std::min(cellCount, b << shift); };
  const std::size_t runs = (points + kChunk - 1) / kChunk;
  std::vector<std::size_t> at(runs * bands, 0);  // per run, then per band: where its points go
  onEveryCore(runs, [&](std::size_t k) {
    for (std::size_t j = k * kChunk; j < std::min(points, (k + 1) * kChunk); ++j)
      ++at[k * bands + bandOf(cells[j])];
  });
  std::vector<std::size_t> bandStart(bands + 1, 0);
  for (std::size_t b = 0, sum = 0; b < bands; ++b) {
    bandStart[b] = sum;
    for (std::size_t k = 0; k < runs; ++k) {
      const std::size_t count = at[k * bands + b];
      at[k * bands + b] = sum;
      sum += count;
    }
    bandStart[b + 1] = sum;
  }
  Numbers byBand = std::move(spare);
  num::resizeReady(byBand, points);
  onEveryCore(runs, [&](std::size_t k) {
    for (std::size_t j = k * kChunk; j < std::min(points, (k + 1) * kChunk); ++j)
      byBand[at[k * bands + bandOf(cells[j])]++] = static_cast<std::uint32_t>(j);
  });
  // Each band sorted by cell where it lies: the list by bands becomes the grid's.
  cellStart_.clear();
  num::resizeReady(cellStart_, cellCount + 1);
  onEveryCore(bands, [&](std::size_t b) {
    const std::size_t lo = firstCell(b), hi = firstCell(b + 1);
    const std::size_t from = bandStart[b], to = bandStart[b + 1];
    std::vector<std::uint32_t> next(hi - lo + 1, 0);
    for (std::size_t i = from; i < to; ++i) ++next[cells[byBand[i]] - lo + 1];
    for (std::size_t c = 0; c < hi - lo; ++c) next[c + 1] += next[c];
    for (std::size_t c = 0; c < hi - lo; ++c)
      cellStart_[lo + c] = static_cast<std::uint32_t>(from + next[c]);
    const std::vector<std::uint32_t> band(byBand.begin() + static_cast<std::ptrdiff_t>(from),
                                          byBand.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::uint32_t j : band) byBand[from + next[cells[j] - lo]++] = j;
  });
  items_ = std::move(byBand);
  cellStart_[cellCount] = static_cast<std::uint32_t>(points);
}

void ChildIndex::layGrid(std::size_t points, double x0, double x1, double y0, double y1) {
  if (points == 0) {
    nx_ = ny_ = 0;
    return;
  }
  // About eight points a cell where they spread evenly.
  const double want = std::max(1.0, std::floor(static_cast<double>(points) / 8));
  const double w = x1 - x0, h = y1 - y0;
  double nx = 1, ny = 1;
  if (std::isfinite(w) && std::isfinite(h)) {
    if (w > 0 && h > 0) {
      nx = std::clamp(std::ceil(std::sqrt(want * w / h)), 1.0, want);
      ny = std::clamp(std::ceil(want / nx), 1.0, want);
    } else if (w > 0) {
      nx = want;
    } else if (h > 0) {
      ny = want;
    }
  }
  // An extent too narrow for its cells to be told apart is one cell wide.
  if (nx > 1 && !std::isfinite(nx / w)) nx = 1;
  if (ny > 1 && !std::isfinite(ny / h)) ny = 1;
  nx_ = static_cast<std::int64_t>(nx);
  ny_ = static_cast<std::int64_t>(ny);
  x0_ = x0;
  y0_ = y0;
  invW_ = nx_ > 1 ? nx / w : 0.0;
  invH_ = ny_ > 1 ? ny / h : 0.0;
  const double cw = nx_ > 1 ? w / nx : HUGE_VAL, ch = ny_ > 1 ? h / ny : HUGE_VAL;
  step_ = std::min(cw, ch);
  if (!std::isfinite(step_)) step_ = 0;
}

namespace {

ChildIndex& upToDate(const Object& axes) {
  ChildIndexSlot& slot = axes.rareMade().childIndex();
  if (!slot) slot.reset(new ChildIndex);
  slot->update(axes);
  return *slot;
}

}  // namespace

void forEachChildOutsideGrid(
    Handle axes, bool hiddenToo,
    const std::function<bool(const ShownObject&, std::uint32_t rank)>& visit) {
  upToDate(world().require(axes)).visitOutside(hiddenToo, visit);
}

void forEachShownChild(Handle axes, const std::function<bool(const ShownObject&)>& visit) {
  const Object& a = world().require(axes);
  DressedRow row;
  for (auto it = a.children().rbegin(); it != a.children().rend(); ++it) {
    const Object* c = world().see(*it, row);
    if (c && detail::handleShown(*c) && !visit(ShownObject(*c))) return;
  }
}

GridPoint nearestGridPoint(Handle axes, double px, double py, Handle except) {
  const Object& a = world().require(axes);
  const ChildIndex& index = upToDate(a);
  GridPoint best;
  DressedRow row;
  auto offer = [&](Handle h, std::uint32_t rank) {
    if (h == except) return;
    const Object* c = world().see(h, row);
    if (!c || c->parent != axes || !c->visible || !detail::handleShown(*c)) return;
    const auto xs = detail::storedNumbers(*c, prop::XData);
    const auto ys = detail::storedNumbers(*c, prop::YData);
    if (xs.size() != 1 || ys.size() != 1) return;
    const double dx = xs[0] - px, dy = ys[0] - py, d = dx * dx + dy * dy;
    if (std::isnan(d)) return;
    if (best.found && (d > best.d || (d == best.d && rank < best.rank))) return;
    const auto zs = detail::storedNumbers(*c, prop::ZData);
    best = {h, rank, d, xs[0], ys[0], zs.empty() ? 0.0 : zs[0], true};
  };
  if (!std::isfinite(px) || !std::isfinite(py)) {
    index.visitAll(offer);
    return best;
  }
  index.visitAround(px, py, offer, [&](double lowest) { return best.found && lowest > best.d; });
  return best;
}

namespace detail {

double gridMarkerSize(const Object& axes) {
  return upToDate(axes).markerSize();
}

void forEachGridPointIn(const Object& axes, double x0, double x1, double y0, double y1,
                        const std::function<void(const Object&, std::uint32_t)>& visit) {
  DressedRow row;
  upToDate(axes).visitIn(x0, x1, y0, y1, [&](Handle h, std::uint32_t rank) {
    const Object* c = world().see(h, row);
    if (c && c->parent == axes.handle) visit(*c, rank);
  });
}

}  // namespace detail

}  // namespace calvian::hg
