#include "polygon/clear_side.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/near_vertices.h"
#include "polygon/polyinit.h"

namespace calvian::polygon {
namespace {

// The cleaned forms of the two rings, where the caller has them.
struct Cleaned {
  const Contour* a = nullptr;
  const Contour* b = nullptr;
};

// Both rings prepared as the intersection takes them.
std::pair<Contour, Contour> prepared(const Contour& a, const Contour& b, const Cleaned& cleaned) {
  if (cleaned.a == nullptr || cleaned.b == nullptr) return preparePair(a, b, false);
  return prepareCleanedPair(*cleaned.a, *cleaned.b, false);
}

// The intersection when one ring lies far from the other's boundary, as the classification
// below would find it, without looking for crossings.
std::optional<ContourList> plainIntersection(const Contour& a, const Contour& b,
                                             const Cleaned& cleaned) {
  if (const std::optional<Side> side = clearSide(a, b)) {
    if (*side == Side::Outside) return ContourList{};
    Contour c1 = cleaned.a ? counterClockwise(*cleaned.a) : cleanedCounterClockwise(a);
    if (c1.empty()) return ContourList{};
    return ContourList{std::move(c1)};
  }
  if (const std::optional<Side> side = clearSide(b, a)) {
    if (*side == Side::Outside) return ContourList{};
    auto [c1, c2] = prepared(a, b, cleaned);
    if (c1.empty() || c2.empty()) return ContourList{};
    return ContourList{std::move(c2)};
  }
  return std::nullopt;
}

ContourList intersection(const Contour& a, const Contour& b, const Cleaned& cleaned) {
  if (std::optional<ContourList> plain = plainIntersection(a, b, cleaned)) {
    return std::move(*plain);
  }
  auto [c1, c2] = prepared(a, b, cleaned);
  if (c1.empty() || c2.empty()) return {};
  // Where a vertex of one ring lies on the other ring, both rings take it.
  const JoinedRings joined(c1, c2);
  const Contour &j1 = joined.first(), &j2 = joined.second();
  const auto [p1, p2] = polyinit(j1, j2);
  if (p1 == Relation::In && (p2 == Relation::In || p2 == Relation::Out)) return {j1};
  if (p1 == Relation::Out && p2 == Relation::In) return {j2};
  if (p1 == Relation::Out && p2 == Relation::Out) return {};
  return walkPair(j1, j2, PairOperation::Intersection);
}

}  // namespace

ContourList spint(const Contour& a, const Contour& b) {
  return intersection(a, b, {});
}

ContourList spint(CleanedRing a, CleanedRing b) {
  return intersection(a.ring, b.ring, {&a.cleaned, &b.cleaned});
}

}  // namespace calvian::polygon
