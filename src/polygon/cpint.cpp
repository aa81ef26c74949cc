#include <vector>

#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"
#include "polygon/overlapping_pairs.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {
namespace {

// One polygon taken apart once: its outer ring and its holes.
struct Part {
  Contour outer;
  ContourList holes;
};

std::vector<Part> partsOf(const PolygonSet& set, std::vector<RingBox>& boxes) {
  std::vector<Part> parts;
  for (const Contour& p : set) {
    ExtractedPolygon e = extractpoly(p);
    boxes.push_back(boxOf(e.outer));
    parts.push_back({std::move(e.outer), e.holes()});
  }
  return parts;
}

}  // namespace

PolygonSet cpint(const PolygonSet& p1, const PolygonSet& p2) {
  std::vector<RingBox> boxes1, boxes2;
  const std::vector<Part> parts1 = partsOf(p1, boxes1), parts2 = partsOf(p2, boxes2);
  PolygonSet out;
  // Pairs whose outer rings lie far apart have nothing in common; the others in order of the
  // first set, then of the second.
  for (const auto& [i, j] : overlappingPairs(boxes1, boxes2)) {
    const Part &e1 = parts1[i], &e2 = parts2[j];
    const ContourList pieces = spint(e1.outer, e2.outer);
    if (pieces.empty()) continue;
    ContourList holes;
    if (!e1.holes.empty() && !e2.holes.empty()) {
      holes = spuni1(e1.holes, e2.holes);
    } else {
      holes = e1.holes.empty() ? e2.holes : e1.holes;
    }
    for (const Contour& piece : pieces) {
      if (holes.empty()) {
        out.push_back(piece);
        continue;
      }
      const PolygonSet rest = spsub1(piece, holes);
      out.insert(out.end(), rest.begin(), rest.end());
    }
  }
  return out;
}

}  // namespace calvian::polygon
