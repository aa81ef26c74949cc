#include <cmath>
#include <set>

#include "platform/value/error.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/may_overlap.h"
#include "polygon/overlap_groups.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {
namespace {

void appendAll(Contour& block, const ContourList& rings) {
  for (const Contour& r : rings) {
    appendVertex(block, NAN, NAN);
    appendRange(block, r, 0, r.size());
  }
}

// The part of a hole that an outer ring does not cover. An outer ring lying wholly inside the
// hole would be an island, which a hole cannot hold.
ContourList uncoveredPart(const Contour& hole, const Contour& outer) {
  if (!mayOverlap(hole, outer)) return {hole};
  ContourList rest = spsub(hole, outer);
  for (const Contour& r : rest) {
    if (hasSeparator(r)) {
      throw Error("Polygon boolean operation: a united polygon lies inside a hole of another");
    }
  }
  return rest;
}

// Whether ring lies wholly inside one of the holes (and so does not overlap the polygon).
bool insideAHole(const Contour& ring, const ContourList& holes) {
  for (const Contour& h : holes) {
    if (mayOverlap(ring, h) && spsub(ring, h).empty()) return true;
  }
  return false;
}

// Whether two polygons overlap: their outer rings have area in common and neither lies in a hole
// of the other.
bool polygonsOverlap(const ExtractedPolygon& a, const ExtractedPolygon& b) {
  if (spint(a.outer, b.outer).empty()) return false;
  return !insideAHole(b.outer, a.holes()) && !insideAHole(a.outer, b.holes());
}

// Union of two polygons with holes: the union of the outer rings, with the holes that survive:
// the parts of each polygon's holes that the other's outer ring does not cover, and the common
// parts of two holes.
Contour cpuni1(const Contour& a, const Contour& b) {
  const ExtractedPolygon e1 = extractpoly(a), e2 = extractpoly(b);
  const ContourList u = spuni(e1.outer, e2.outer);
  if (u.size() != 1) {
    throw Error("Polygon boolean operation: overlapping polygons do not unite into one polygon");
  }
  const ContourList h1 = e1.holes(), h2 = e2.holes();
  Contour result = u.front();
  for (const Contour& h : h1) appendAll(result, uncoveredPart(h, e2.outer));
  for (const Contour& h : h2) appendAll(result, uncoveredPart(h, e1.outer));
  for (const Contour& ha : h1) {
    for (const Contour& hb : h2) {
      if (mayOverlap(ha, hb)) appendAll(result, spint(ha, hb));
    }
  }
  return result;
}

}  // namespace

PolygonSet cpuni(const PolygonSet& p1, const PolygonSet& p2) {
  std::vector<OverlapPair> pairs;
  std::vector<ExtractedPolygon> parts2;
  std::vector<RingBox> boxes2;
  for (const Contour& b : p2) {
    parts2.push_back(extractpoly(b));
    boxes2.push_back(boxOf(parts2.back().outer));
  }
  for (std::size_t i = 0; i < p1.size(); ++i) {
    const ExtractedPolygon a = extractpoly(p1[i]);
    const RingBox box1 = boxOf(a.outer);
    for (std::size_t j = 0; j < p2.size(); ++j) {
      if (mayOverlap(box1, boxes2[j]) && polygonsOverlap(a, parts2[j])) pairs.push_back({i, j});
    }
  }
  PolygonSet out;
  if (pairs.empty()) {
    out = p1;
    out.insert(out.end(), p2.begin(), p2.end());
    return out;
  }
  std::set<std::size_t> used1, used2;
  for (const OverlapPair& p : pairs) {
    used1.insert(p[0]);
    used2.insert(p[1]);
  }
  for (const std::vector<OverlapPair>& group : overlapGroups(pairs)) {
    Contour u = p1[group.front()[0]];
    std::set<std::size_t> united1{group.front()[0]}, united2;
    for (const OverlapPair& p : group) {
      if (united1.insert(p[0]).second) u = cpuni1(u, p1[p[0]]);
      if (united2.insert(p[1]).second) u = cpuni1(u, p2[p[1]]);
    }
    out.push_back(std::move(u));
  }
  for (std::size_t i = 0; i < p1.size(); ++i) {
    if (!used1.count(i)) out.push_back(p1[i]);
  }
  for (std::size_t j = 0; j < p2.size(); ++j) {
    if (!used2.count(j)) out.push_back(p2[j]);
  }
  return out;
}

}  // namespace calvian::polygon
