#include "polygon/cleandata.h"
#include "polygon/clear_side.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/extractpoly.h"
#include "polygon/near_vertices.h"
#include "polygon/polyinit.h"

namespace calvian::polygon {
namespace {

// The cleaned forms of the two rings, where the caller has them.
struct Cleaned {
  const Contour* a = nullptr;
  const Contour* b = nullptr;
};

// Both rings prepared as the difference takes them, each cleaned unless its cleaned form is
// given.
std::pair<Contour, Contour> preparedPair(const Contour& a, const Contour& b,
                                         const Cleaned& cleaned) {
  if (cleaned.b == nullptr) return preparePair(a, b, true);
  return prepareCleanedPair(cleaned.a ? *cleaned.a : cleandata(a), *cleaned.b, true);
}

// The difference when one ring lies far from the other's boundary, as the classification below
// would find it, without looking for crossings.
std::optional<ContourList> plainDifference(const Contour& a, const Contour& b,
                                           const Cleaned& cleaned) {
  if (const std::optional<Side> side = clearSide(a, b)) {
    if (*side == Side::Inside) return ContourList{};
    Contour c1 = cleaned.a ? counterClockwise(*cleaned.a) : cleanedCounterClockwise(a);
    if (c1.empty()) return ContourList{};
    return ContourList{std::move(c1)};
  }
  if (const std::optional<Side> side = clearSide(b, a)) {
    auto [c1, c2] = preparedPair(a, b, cleaned);
    if (c1.empty()) return ContourList{};
    if (c2.empty() || *side == Side::Outside) return ContourList{std::move(c1)};
    return ContourList{withHoles(std::move(c1), {c2})};
  }
  return std::nullopt;
}

ContourList difference(const Contour& a, const Contour& b, const Cleaned& cleaned) {
  if (std::optional<ContourList> plain = plainDifference(a, b, cleaned)) {
    return std::move(*plain);
  }
  auto [c1, c2] = preparedPair(a, b, cleaned);
  if (c1.empty()) return {};
  if (c2.empty()) return {c1};
  // Where a vertex of one ring lies on the other ring, both rings take it.
  const JoinedRings joined(c1, c2);
  const Contour &j1 = joined.first(), &j2 = joined.second();
  const auto [p1, p2] = polyinit(j1, j2);
  if (p1 == Relation::In && (p2 == Relation::In || p2 == Relation::Out)) return {};
  if (p1 == Relation::Out && p2 == Relation::In) return {withHoles(j1, {j2})};
  if (p1 == Relation::Out && p2 == Relation::Out) return {j1};
  return walkPair(j1, j2, PairOperation::Difference);
}

}  // namespace

ContourList spsub(const Contour& a, const Contour& b) {
  return difference(a, b, {});
}

ContourList spsub(const Contour& a, CleanedRing b) {
  return difference(a, b.ring, {nullptr, &b.cleaned});
}

ContourList spsub(CleanedRing a, CleanedRing b) {
  return difference(a.ring, b.ring, {&a.cleaned, &b.cleaned});
}

}  // namespace calvian::polygon
