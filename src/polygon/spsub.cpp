#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/extractpoly.h"
#include "polygon/polyinit.h"

namespace calvian::polygon {

ContourList spsub(const Contour& a, const Contour& b) {
  auto [c1, c2] = preparePair(a, b, true);
  if (c1.empty()) return {};
  if (c2.empty()) return {c1};
  const auto [p1, p2] = polyinit(c1, c2);
  if (p1 == Relation::In && (p2 == Relation::In || p2 == Relation::Out)) return {};
  if (p1 == Relation::Out && p2 == Relation::In) return {withHoles(c1, {c2})};
  if (p1 == Relation::Out && p2 == Relation::Out) return {c1};
  return walkPair(c1, c2, WalkOrder::SecondThenFirst);
}

}  // namespace calvian::polygon
