#include "platform/numeric/convhull.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <string>

#include "platform/numeric/orientation.h"
#include "platform/numeric/releasable_memory.h"
#include "platform/numeric/sort.h"
#include "platform/value/error.h"

namespace calvian::num {

ConvexHull convhull(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) throw Error("convhull: x and y have different lengths");
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      throw Error("convhull: point " + std::to_string(i + 1) + " is not finite");
    }
  }
  // The points in position order, in memory of their own when many, which goes back to the
  // system as soon as the hull is found: the heap may keep what is freed to it.
  ReleasableMemory orderMemory(x.size() * sizeof(int));
  std::span<int> order(reinterpret_cast<int*>(orderMemory.begin()), x.size());
  positionOrder(x, y, order);
  // One index per position, the lowest (it sorts first).
  order = order.first(
      std::size_t(std::unique(order.begin(), order.end(),
                              [&](int a, int b) { return x[a] == x[b] && y[a] == y[b]; }) -
                  order.begin()));

  ConvexHull hull;
  if (order.empty()) return hull;
  if (order.size() == 1) {
    hull.shape = HullShape::Point;
    hull.ring = {order[0], order[0]};
    return hull;
  }
  // Andrew's monotone chain; collinear points are popped so only corners remain.
  auto turn = [&](int a, int b, int c) { return orientation(x[a], y[a], x[b], y[b], x[c], y[c]); };
  std::vector<int> chain;
  chain.reserve(order.size() + 1);
  for (int p : order) {  // lower hull, left to right
    while (chain.size() >= 2 && turn(chain[chain.size() - 2], chain.back(), p) <= 0) {
      chain.pop_back();
    }
    chain.push_back(p);
  }
  const std::size_t lowerSize = chain.size();
  for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {  // upper hull, right to left
    while (chain.size() > lowerSize && turn(chain[chain.size() - 2], chain.back(), *it) <= 0) {
      chain.pop_back();
    }
    chain.push_back(*it);
  }
  // chain now ends with its first point.
  if (chain.size() <= 3) {
    hull.shape = HullShape::Segment;
    hull.ring = {order.front(), order.back(), order.front()};
    return hull;
  }
  hull.shape = HullShape::Polygon;
  hull.ring = std::move(chain);
  return hull;
}

}  // namespace calvian::num
