// The only translation unit that includes nanoflann.
#include "platform/numeric/nearest_neighbours.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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
    // False makes nanoflann compute the bounding box from the points itself.
    return false;
  }
};

using Tree2 = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>,
                                                  Cloud, 2, std::uint32_t>;

// What nextafter(d, +inf) gives for a distance d >= 0 (infinity and NaN stay), without the
// library call.
double justAbove(double d) {
  if (!(d < std::numeric_limits<double>::infinity())) return d;
  // For finite d >= 0 the next bit pattern is the next larger double: 0 gives the smallest
  // subnormal, the largest finite value gives infinity.
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) + 1);
}

// Keeps the k best (distance, index) pairs in lexicographic order, so ties go to the lower
// index, in storage the caller owns (no allocation per query). worstDist reports just above
// the current k-th distance, letting equally distant candidates through to addPoint.
class TieBreakingResult {
 public:
  using Item = std::pair<double, std::uint32_t>;
  // k must be at least 1, since a full result reads items[k - 1], and items must have room for k
  // pairs.
  TieBreakingResult(std::size_t k, Item* items) : k_(k), items_(items) {}
  // Inserts the candidate in order, dropping the worst pair once k are held. It returns true even
  // for a rejected candidate, because false would tell nanoflann to end the search. With k = 1 and
  // (4.0, 7) held, (4.0, 3) replaces it and (4.0, 9) is dropped.
  bool addPoint(double dist, std::uint32_t index) {
    std::size_t i = size_;
    if (i == k_) {
      const Item& last = items_[k_ - 1];
      if (dist > last.first || (dist == last.first && index > last.second)) return true;
      --i;
    } else {
      ++size_;
    }
    // Shifts worse pairs up one place. With (1, 5), (4, 2), (4, 8) held and k = 3, adding (4, 6)
    // overwrites (4, 8) and stops behind (4, 2).
    while (i > 0 && (items_[i - 1].first > dist ||
                     (items_[i - 1].first == dist && items_[i - 1].second > index))) {
      items_[i] = items_[i - 1];
      --i;
    }
    items_[i] = {dist, index};
    // Until k pairs are held the bound stays at its starting value, so the search cannot prune too
    // early.
    if (size_ == k_) worst_ = justAbove(items_[k_ - 1].first);
    return true;
  }
  double worstDist() const { return worst_; }
  bool full() const { return size_ == k_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t k_;
  Item* items_;
  std::size_t size_ = 0;
  double worst_ = std::numeric_limits<double>::max();
};

}  // namespace

// The index refers to the cloud by reference, so the two live together on the heap: moving a
// NearestNeighbours moves only the pointer, and the cloud, declared first, is destroyed last.
struct NearestNeighbours::Tree {
  Cloud cloud;
  std::unique_ptr<Tree2> index;
};

NearestNeighbours::NearestNeighbours(std::span<const double> x, std::span<const double> y)
    : tree_(std::make_unique<Tree>()) {
  if (x.size() != y.size()) throw Error("nearest neighbours: x and y have different lengths");
  tree_->cloud.x.assign(x.begin(), x.end());
  tree_->cloud.y.assign(y.begin(), y.end());
  // The cloud must be filled by now, as the index is built from it here, with at most 16 points
  // per leaf.
  tree_->index =
      std::make_unique<Tree2>(2, tree_->cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16));
}

// Defined here, where Tree is complete, as unique_ptr needs to delete it. A moved-from object
// holds no tree and may only be assigned to or destroyed.
NearestNeighbours::~NearestNeighbours() = default;
NearestNeighbours::NearestNeighbours(NearestNeighbours&&) noexcept = default;
NearestNeighbours& NearestNeighbours::operator=(NearestNeighbours&&) noexcept = default;

std::size_t NearestNeighbours::size() const {
  return tree_->cloud.x.size();
}

int NearestNeighbours::nearest(double x, double y) const {
  if (size() == 0 || std::isnan(x) || std::isnan(y)) return -1;
  TieBreakingResult::Item best;
  TieBreakingResult result(1, &best);
  const double query[2] = {x, y};
  tree_->index->findNeighbors(result, query, nanoflann::SearchParams());
  // With no hit, best still holds index 0, which is a real point, so the size decides.
  return result.size() == 0 ? -1 : static_cast<int>(best.second);
}

std::vector<int> NearestNeighbours::nearest(double x, double y, std::size_t k) const {
  std::vector<int> out;
  nearest(x, y, k, out);
  return out;
}

void NearestNeighbours::nearest(double x, double y, std::size_t k, std::vector<int>& out) const {
  out.clear();
  if (size() == 0 || k == 0 || std::isnan(x) || std::isnan(y)) return;
  // Caps the scratch storage at the number of points, however large k is.
  k = std::min(k, size());
  // One buffer per thread keeps concurrent queries apart. It only grows, so it may be longer than
  // k and hold old pairs past result.size().
  thread_local std::vector<TieBreakingResult::Item> items;
  if (items.size() < k) items.resize(k);
  TieBreakingResult result(k, items.data());
  const double query[2] = {x, y};
  tree_->index->findNeighbors(result, query, nanoflann::SearchParams());
  for (std::size_t i = 0; i < result.size(); ++i) out.push_back(static_cast<int>(items[i].second));
}

}  // namespace calvian::num
