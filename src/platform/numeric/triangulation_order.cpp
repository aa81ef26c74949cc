#include "platform/numeric/triangulation_order.h"

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace calvian::num::detail {

void orderForInsertion(std::vector<IndexedPoint>& points) {
  std::vector<int> order(points.size());
  std::iota(order.begin(), order.end(), 0);
  HilbertOrder::shuffle(order);
  std::vector<IndexedPoint> shuffled(points.size());
  for (std::size_t k = 0; k < order.size(); ++k) shuffled[k] = points[std::size_t(order[k])];
  HilbertOrder::sortInRounds(shuffled.data(), shuffled.data() + shuffled.size());
  points = std::move(shuffled);
}

}  // namespace calvian::num::detail
