#include "platform/numeric/point_buckets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calvian::num {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Coordinates beyond this are left to the tree: their squared distances could overflow.
constexpr double kLargest = 1e150;
// Rings searched around the query's cell before the query is left to the tree.
constexpr int kMaxRings = 6;
// Cells fuller than this (clustered data) are left to the tree too.
constexpr std::uint32_t kMaxInCell = 48;
// The largest share of empty cells with which the buckets are used.
constexpr double kMostEmpty = 0.8;
// Relative slack that covers every rounding in cell assignment, gaps and distances.
constexpr double kSlack = 1e-12;

int cellOf(double v, double v0, double inverse, int cells) {
  const double c = std::floor((v - v0) * inverse);
  if (!(c > 0)) return 0;
  return c >= cells - 1 ? cells - 1 : static_cast<int>(c);
}

}  // namespace

PointBuckets::PointBuckets(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0 || n != x.size() || n >= std::numeric_limits<std::uint32_t>::max()) return;
  double x1 = -kInf, y1 = -kInf;
  x0_ = kInf;
  y0_ = kInf;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(std::abs(x[i]) < kLargest && std::abs(y[i]) < kLargest)) return;
    x0_ = std::min(x0_, x[i]);
    x1 = std::max(x1, x[i]);
    y0_ = std::min(y0_, y[i]);
    y1 = std::max(y1, y[i]);
  }
  const double w = x1 - x0_, h = y1 - y0_;
  const double target = std::max(1.0, 2.0 * double(n));
  cell_ = std::max({std::sqrt(w * h / target), std::max(w, h) / target});
  if (!(cell_ > 0)) cell_ = 1;
  inverse_ = 1 / cell_;
  nx_ = static_cast<int>(std::min(w * inverse_, target)) + 1;
  ny_ = static_cast<int>(std::min(h * inverse_, target)) + 1;
  margin_ = kSlack * (std::abs(x0_) + std::abs(x1) + std::abs(y0_) + std::abs(y1) + cell_);

  std::vector<std::uint32_t> cellOfPoint(n);
  start_.assign(std::size_t(nx_) * ny_ + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const int cx = cellOf(x[i], x0_, inverse_, nx_), cy = cellOf(y[i], y0_, inverse_, ny_);
    cellOfPoint[i] = std::uint32_t(cy) * std::uint32_t(nx_) + std::uint32_t(cx);
    ++start_[cellOfPoint[i] + 1];
  }
  // Evenly spread points leave about 60 % of the cells empty; far more means clustered points,
  // whose empty stretches the tree crosses faster. Those are left to the tree altogether.
  const auto empty = std::count(start_.begin() + 1, start_.end(), 0u);
  if (double(empty) > kMostEmpty * double(start_.size() - 1)) {
    nx_ = ny_ = 0;
    start_ = {};
    return;
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  entries_.resize(n);
  std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    entries_[fill[cellOfPoint[i]]++] = {x[i], y[i], std::uint32_t(i)};
}

void PointBuckets::coordinates(std::vector<double>& x, std::vector<double>& y) const {
  x.resize(entries_.size());
  y.resize(entries_.size());
  for (const Entry& e : entries_) {
    x[e.index] = e.x;
    y[e.index] = e.y;
  }
}

bool PointBuckets::scanCells(int i0, int i1, int cy, double x, double y, Best& best) const {
  // The cells of one row are stored one after another.
  const std::size_t row = std::size_t(cy) * nx_;
  const std::uint32_t begin = start_[row + i0], end = start_[row + i1 + 1];
  if (end - begin > std::uint32_t(i1 - i0 + 1) * kMaxInCell) return false;
  for (std::uint32_t k = begin; k < end; ++k) {
    const Entry& e = entries_[k];
    // The same sum in the same order as the tree's metric.
    const double dx = x - e.x, dy = y - e.y;
    double d = 0;
    d += dx * dx;
    d += dy * dy;
    if (d < best.dist || (d == best.dist && e.index < best.index)) best = {d, e.index};
  }
  return true;
}

bool PointBuckets::scanRing(int cx, int cy, int r, double x, double y, Best& best) const {
  bool ok = true;
  const int i0 = std::max(cx - r, 0), i1 = std::min(cx + r, nx_ - 1);
  if (cy - r >= 0) ok &= scanCells(i0, i1, cy - r, x, y, best);
  if (cy + r < ny_) ok &= scanCells(i0, i1, cy + r, x, y, best);
  const int j0 = std::max(cy - r + 1, 0), j1 = std::min(cy + r - 1, ny_ - 1);
  for (int j = j0; j <= j1; ++j) {
    if (cx - r >= 0) ok &= scanCells(cx - r, cx - r, j, x, y, best);
    if (cx + r < nx_) ok &= scanCells(cx + r, cx + r, j, x, y, best);
  }
  return ok;
}

double PointBuckets::gapBeyond(int cx, int cy, int r, double x, double y) const {
  double gap = kInf;
  if (cx - r > 0) gap = std::min(gap, x - (x0_ + (cx - r) * cell_));
  if (cx + r < nx_ - 1) gap = std::min(gap, (x0_ + (cx + r + 1) * cell_) - x);
  if (cy - r > 0) gap = std::min(gap, y - (y0_ + (cy - r) * cell_));
  if (cy + r < ny_ - 1) gap = std::min(gap, (y0_ + (cy + r + 1) * cell_) - y);
  return gap - margin_ - kSlack * (std::abs(x) + std::abs(y));
}

int PointBuckets::nearest(double x, double y) const {
  if (nx_ == 0 || !(std::abs(x) < kLargest && std::abs(y) < kLargest)) return kDeclined;
  const int cx = cellOf(x, x0_, inverse_, nx_), cy = cellOf(y, y0_, inverse_, ny_);
  Best best{kInf, std::numeric_limits<std::uint32_t>::max()};
  // The nearest point is rarely in the query's own cell alone: start with the cells around it.
  const int i0 = std::max(cx - 1, 0), i1 = std::min(cx + 1, nx_ - 1);
  for (int j = std::max(cy - 1, 0); j <= std::min(cy + 1, ny_ - 1); ++j)
    if (!scanCells(i0, i1, j, x, y, best)) return kDeclined;
  for (int r = 1;;) {
    // Every point not yet seen is farther than `gap`; once the best is nearer than that (with
    // room for rounding), no unseen point can equal or beat it.
    const double gap = gapBeyond(cx, cy, r, x, y);
    if (gap == kInf) break;
    if (gap > 0 && best.dist < gap * gap * (1 - kSlack)) break;
    // Nothing near after three rings: an empty region, where the tree does better.
    if (r == 3 && best.dist == kInf) return kDeclined;
    if (++r > kMaxRings || !scanRing(cx, cy, r, x, y, best)) return kDeclined;
  }
  return static_cast<int>(best.index);
}

}  // namespace calvian::num
