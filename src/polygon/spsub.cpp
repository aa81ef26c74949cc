#include "polygon/cleandata.h"
#include "polygon/clear_side.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/extractpoly.h"
#include "polygon/polyinit.h"

namespace calvian::polygon {
namespace {

// Both rings prepared as the difference takes them, b cleaned unless its cleaned form is given.
std::pair<Contour, Contour> preparedPair(const Contour& a, const Contour& b,
                                         const Contour* cleanedB) {
  if (cleanedB == nullptr) return preparePair(a, b, true);
  return prepareCleanedPair(cleandata(a), *cleanedB, true);
}

// The difference when one ring lies far from the other's boundary, as the classification below
// would find it, without looking for crossings.
std::optional<ContourList> plainDifference(const Contour& a, const Contour& b,
                                           const Contour* cleanedB) {
  if (const std::optional<Side> side = clearSide(a, b)) {
    if (*side == Side::Inside) return ContourList{};
    Contour c1 = cleanedCounterClockwise(a);
    if (c1.empty()) return ContourList{};
    return ContourList{std::move(c1)};
  }
  if (const std::optional<Side> side = clearSide(b, a)) {
    auto [c1, c2] = preparedPair(a, b, cleanedB);
    if (c1.empty()) return ContourList{};
    if (c2.empty() || *side == Side::Outside) return ContourList{std::move(c1)};
    return ContourList{withHoles(std::move(c1), {c2})};
  }
  return std::nullopt;
}

ContourList difference(const Contour& a, const Contour& b, const Contour* cleanedB) {
  if (std::optional<ContourList> plain = plainDifference(a, b, cleanedB)) {
    return std::move(*plain);
  }
  auto [c1, c2] = preparedPair(a, b, cleanedB);
  if (c1.empty()) return {};
  if (c2.empty()) return {c1};
  const auto [p1, p2] = polyinit(c1, c2);
  if (p1 == Relation::In && (p2 == Relation::In || p2 == Relation::Out)) return {};
  if (p1 == Relation::Out && p2 == Relation::In) return {withHoles(c1, {c2})};
  if (p1 == Relation::Out && p2 == Relation::Out) return {c1};
  return walkPair(c1, c2, WalkOrder::SecondThenFirst);
}

}  // namespace

ContourList spsub(const Contour& a, const Contour& b) {
  return difference(a, b, nullptr);
}

ContourList spsub(const Contour& a, CleanedRing b) {
  return difference(a, b.ring, &b.cleaned);
}

}  // namespace calvian::polygon
