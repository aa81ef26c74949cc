#include "platform/value/error.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/extractpoly.h"
#include "polygon/near_vertices.h"
#include "polygon/polyinit.h"
#include "polygon/sparea.h"

namespace calvian::polygon {
namespace {

ContourList unitedPrepared(std::pair<Contour, Contour> prepared) {
  auto& [c1, c2] = prepared;
  if (c1.empty() && c2.empty()) return {};
  if (c1.empty()) return {c2};
  if (c2.empty()) return {c1};
  // Where a vertex of one ring lies on the other ring, both rings take it.
  const JoinedRings joined(c1, c2);
  const Contour &j1 = joined.first(), &j2 = joined.second();
  const auto [p1, p2] = polyinit(j1, j2);
  if (p1 == Relation::In && p2 == Relation::In) return {j1};
  if (p1 == Relation::In && p2 == Relation::Out) return {j2};
  if (p1 == Relation::Out && p2 == Relation::In) return {j1};
  if (p1 == Relation::Out && p2 == Relation::Out) return {j1, j2};

  // Counter-clockwise pieces are the outer ring (the last one wins), clockwise ones holes.
  Contour outer;
  bool haveOuter = false;
  ContourList holes;
  for (Contour& piece : walkPair(j1, j2, PairOperation::Union)) {
    if (sparea(piece.x, piece.y) <= 0) {
      outer = std::move(piece);
      haveOuter = true;
    } else {
      holes.push_back(std::move(piece));
    }
  }
  if (!haveOuter) throw Error("Polygon boolean operation: the union has no outer contour");
  return {withHoles(std::move(outer), holes)};
}

}  // namespace

ContourList spuni(const Contour& a, const Contour& b) {
  return unitedPrepared(preparePair(a, b, false));
}

ContourList spuni(CleanedRing a, CleanedRing b) {
  return unitedPrepared(prepareCleanedPair(a.cleaned, b.cleaned, false));
}

}  // namespace calvian::polygon
