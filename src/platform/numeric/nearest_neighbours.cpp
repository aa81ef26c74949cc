// The only translation unit that includes nanoflann.
#include "platform/numeric/nearest_neighbours.h"

#include <cmath>
#include <limits>
#include <nanoflann.hpp>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

struct Cloud {
  std::vector<double> x, y;
  std::size_t kdtree_get_point_count() const { return x.size(); }
  double kdtree_get_pt(std::size_t i, std::size_t dim) const { return dim == 0 ? x[i] : y[i]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

using Tree2 = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>,
                                                  Cloud, 2, std::uint32_t>;

// Keeps the k best (distance, index) pairs in lexicographic order, so ties go to the lower
// index. worstDist reports just above the current k-th distance, letting equally distant
// candidates through to addPoint.
class TieBreakingResult {
 public:
  explicit TieBreakingResult(std::size_t k) : k_(k) {}
  bool addPoint(double dist, std::uint32_t index) {
    std::size_t i = items_.size();
    if (i == k_) {
      const auto& last = items_.back();
      if (dist > last.first || (dist == last.first && index > last.second)) return true;
      items_.pop_back();
      --i;
    }
    items_.emplace_back(dist, index);
    while (i > 0 && (items_[i - 1].first > dist ||
                     (items_[i - 1].first == dist && items_[i - 1].second > index))) {
      std::swap(items_[i - 1], items_[i]);
      --i;
    }
    return true;
  }
  double worstDist() const {
    if (items_.size() < k_) return std::numeric_limits<double>::max();
    return std::nextafter(items_.back().first, std::numeric_limits<double>::infinity());
  }
  bool full() const { return items_.size() == k_; }
  const std::vector<std::pair<double, std::uint32_t>>& items() const { return items_; }

 private:
  std::size_t k_;
  std::vector<std::pair<double, std::uint32_t>> items_;
};

}  // namespace

struct NearestNeighbours::Tree {
  Cloud cloud;
  std::unique_ptr<Tree2> index;
};

NearestNeighbours::NearestNeighbours(std::span<const double> x, std::span<const double> y)
    : tree_(std::make_unique<Tree>()) {
  if (x.size() != y.size()) throw Error("nearest neighbours: x and y have different lengths");
  tree_->cloud.x.assign(x.begin(), x.end());
  tree_->cloud.y.assign(y.begin(), y.end());
  tree_->index =
      std::make_unique<Tree2>(2, tree_->cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16));
}

NearestNeighbours::~NearestNeighbours() = default;
NearestNeighbours::NearestNeighbours(NearestNeighbours&&) noexcept = default;
NearestNeighbours& NearestNeighbours::operator=(NearestNeighbours&&) noexcept = default;

std::size_t NearestNeighbours::size() const {
  return tree_->cloud.x.size();
}

int NearestNeighbours::nearest(double x, double y) const {
  if (size() == 0 || std::isnan(x) || std::isnan(y)) return -1;
  TieBreakingResult result(1);
  const double query[2] = {x, y};
  tree_->index->findNeighbors(result, query, nanoflann::SearchParams());
  return result.items().empty() ? -1 : static_cast<int>(result.items()[0].second);
}

std::vector<int> NearestNeighbours::nearest(double x, double y, std::size_t k) const {
  std::vector<int> out;
  if (size() == 0 || k == 0 || std::isnan(x) || std::isnan(y)) return out;
  TieBreakingResult result(std::min(k, size()));
  const double query[2] = {x, y};
  tree_->index->findNeighbors(result, query, nanoflann::SearchParams());
  for (const auto& item : result.items()) out.push_back(static_cast<int>(item.second));
  return out;
}

}  // namespace calvian::num
