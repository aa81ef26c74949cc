#include <cmath>
#include <set>

#include "platform/value/error.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"
#include "polygon/overlap_groups.h"
#include "polygon/overlapping_pairs.h"
#include "polygon/sparea.h"

namespace calvian::polygon {
namespace {

// The union of a growing hole (its outer ring, then the pockets it encloses) with one more ring.
// Two holes may enclose between them a pocket of the polygon that neither covers (a hole and a
// subtrahend that run along two of its edges and share a corner): the pocket is no hole, it is
// an island of the polygon within the united hole, kept after the outer ring. A later ring fills
// what it covers of the pockets. Pockets far below the rounding of the areas (rings that coincide
// to rounding) are taken into the hole. The outer rings must unite into one ring.
Contour unite(const Contour& hole, const Contour& ring) {
  const ExtractedPolygon former = extractpoly(hole);
  ContourList u = spuni(former.outer, ring);
  if (u.size() != 1) {
    throw Error("Polygon boolean operation: overlapping holes do not unite into one hole");
  }
  const ExtractedPolygon parts = extractpoly(u.front());
  const double whole = std::fabs(sparea(parts.outer.x, parts.outer.y));
  ContourList pockets;
  for (const Contour& gap : parts.holes()) {
    if (std::fabs(sparea(gap.x, gap.y)) > 1e-9 * whole) pockets.push_back(gap);
  }
  for (const Contour& pocket : former.holes()) {
    for (const Contour& rest : spsub(pocket, ring)) {
      const ExtractedPolygon r = extractpoly(rest);
      if (std::fabs(sparea(r.outer.x, r.outer.y)) <= 1e-9 * whole) continue;
      // A ring wholly inside a pocket does not overlap the hole and is no member of its group.
      if (r.holeCount() > 0) {
        throw Error("Polygon boolean operation: overlapping holes do not unite into one hole");
      }
      pockets.push_back(r.outer);
    }
  }
  return withHoles(parts.outer, pockets);
}

}  // namespace

ContourList spuni1(const ContourList& first, const ContourList& second) {
  std::vector<RingBox> boxes1, boxes2;
  for (const Contour& c : first) boxes1.push_back(boxOf(c));
  for (const Contour& c : second) boxes2.push_back(boxOf(c));
  std::vector<OverlapPair> pairs;
  for (const OverlapPair& p : overlappingPairs(boxes1, boxes2)) {
    if (!spint(first[p[0]], second[p[1]]).empty()) pairs.push_back(p);
  }
  if (pairs.empty()) {
    ContourList all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
  }
  std::set<std::size_t> used1, used2;
  for (const OverlapPair& p : pairs) {
    used1.insert(p[0]);
    used2.insert(p[1]);
  }

  ContourList out;
  for (const std::vector<OverlapPair>& group : overlapGroups(pairs)) {
    Contour u = first[group.front()[0]];
    std::set<std::size_t> united1{group.front()[0]}, united2;
    for (const OverlapPair& p : group) {
      if (united1.insert(p[0]).second) u = unite(u, first[p[0]]);
      if (united2.insert(p[1]).second) u = unite(u, second[p[1]]);
    }
    out.push_back(std::move(u));
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (!used1.count(i)) out.push_back(first[i]);
  }
  for (std::size_t j = 0; j < second.size(); ++j) {
    if (!used2.count(j)) out.push_back(second[j]);
  }
  return out;
}

}  // namespace calvian::polygon
