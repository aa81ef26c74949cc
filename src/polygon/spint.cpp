#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/polyinit.h"

namespace calvian::polygon {

ContourList spint(const Contour& a, const Contour& b) {
  auto [c1, c2] = preparePair(a, b, false);
  if (c1.empty() || c2.empty()) return {};
  const auto [p1, p2] = polyinit(c1, c2);
  if (p1 == Relation::In && (p2 == Relation::In || p2 == Relation::Out)) return {c1};
  if (p1 == Relation::Out && p2 == Relation::In) return {c2};
  if (p1 == Relation::Out && p2 == Relation::Out) return {};
  return walkPair(c1, c2, WalkOrder::FirstThenSecond);
}

}  // namespace calvian::polygon
