#include "polygon/near_point_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "polygon/stable_sort.h"

namespace calvian::polygon {
namespace {

// Queries answered by a scan before sorting the points pays for itself.
constexpr std::size_t kQueriesBeforeSorting = 8;

}  // namespace

NearPointIndex::NearPointIndex(std::span<const double> x, std::span<const double> y)
    : x_(x), y_(y) {}

bool NearPointIndex::useSorted() const {
  if (sorted_ || ++queries_ <= kQueriesBeforeSorting) return sorted_;
  sorted_ = true;
  order_.reserve(x_.size());
  for (std::size_t i = 0; i < x_.size(); ++i) {
    if (!std::isnan(x_[i]) && !std::isnan(y_[i])) order_.push_back(i);
  }
  stableSort(order_.begin(), order_.end(), [&](std::size_t i, std::size_t j) {
    return x_[i] < x_[j] || (x_[i] == x_[j] && y_[i] < y_[j]);
  });
  sx_.reserve(order_.size());
  sy_.reserve(order_.size());
  for (std::size_t i : order_) {
    sx_.push_back(x_[i]);
    sy_.push_back(y_[i]);
  }
  return true;
}

// Calls visitor(position) for every near point; stops when it returns true. A scan visits them
// in position order. In the sorted points, fl(v - p) grows with v, so the near values of one
// coordinate form one range, found by bisection on the same test.
template <typename Visit>
bool NearPointIndex::visit(double px, double py, double err, Visit visitor) const {
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  if (!useSorted()) {
    for (std::size_t i = 0; i < x_.size(); ++i) {
      const double dx = x_[i] - px, dy = y_[i] - py;
      if (dx >= -err && dx <= err && dy >= -err && dy <= err && visitor(i)) return true;
    }
    return false;
  }
  auto first =
      std::partition_point(sx_.begin(), sx_.end(), [&](double v) { return v - px < -err; });
  auto last = std::partition_point(first, sx_.end(), [&](double v) { return v - px <= err; });
  for (auto it = first; it != last;) {
    // One run of equal x, sorted by y.
    const double xv = *it;
    auto runEnd = std::find_if(it, last, [&](double v) { return v != xv; });
    const std::size_t b = it - sx_.begin(), e = runEnd - sx_.begin();
    auto yFirst = std::partition_point(sy_.begin() + b, sy_.begin() + e,
                                       [&](double v) { return v - py < -err; });
    for (auto yt = yFirst; yt != sy_.begin() + e && *yt - py <= err; ++yt) {
      if (visitor(order_[yt - sy_.begin()])) return true;
    }
    it = runEnd;
  }
  return false;
}

std::vector<std::size_t> NearPointIndex::near(double px, double py, double err) const {
  std::vector<std::size_t> out;
  near(px, py, err, out);
  return out;
}

void NearPointIndex::near(double px, double py, double err, std::vector<std::size_t>& out) const {
  out.clear();
  visit(px, py, err, [&](std::size_t i) {
    out.push_back(i);
    return false;
  });
  std::sort(out.begin(), out.end());
}

bool NearPointIndex::any(double px, double py, double err) const {
  return visit(px, py, err, [](std::size_t) { return true; });
}

std::vector<bool> ismembererrRows(std::span<const double> ax, std::span<const double> ay,
                                  std::span<const double> sx, std::span<const double> sy,
                                  double err) {
  const NearPointIndex index(sx, sy);
  std::vector<bool> tf(ax.size());
  for (std::size_t i = 0; i < ax.size(); ++i) tf[i] = index.any(ax[i], ay[i], err);
  return tf;
}

}  // namespace calvian::polygon
