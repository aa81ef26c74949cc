#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {
namespace {

// The pieces cut from `remaining` by one subtracted polygon: what lies outside its outer ring,
// and what lies inside its holes. The part inside a hole is taken from the pieces that remain so
// far, so that a hole of a later polygon never puts back area an earlier polygon removed.
PolygonSet cutBy(const PolygonSet& remaining, const ExtractedPolygon& cutter) {
  PolygonSet out;
  for (const Contour& piece : remaining) {
    const ExtractedPolygon pm = extractpoly(piece);
    ContourList holes = pm.holes();
    for (const Contour& item : spsub(pm.outer, cutter.outer)) {
      const ExtractedPolygon ek = extractpoly(item);
      if (ek.holeCount() > 0) holes = spuni1(holes, ek.holes());
      const PolygonSet r = spsub1(ek.outer, holes);
      out.insert(out.end(), r.begin(), r.end());
    }
  }
  for (const Contour& hole : cutter.holes()) {
    for (const Contour& piece : remaining) {
      const ExtractedPolygon pm = extractpoly(piece);
      if (!mayOverlap(pm.outer, hole)) continue;
      const ContourList pmHoles = pm.holes();
      for (const Contour& item : spint(pm.outer, hole)) {
        const PolygonSet r = spsub1(item, pmHoles);
        out.insert(out.end(), r.begin(), r.end());
      }
    }
  }
  return out;
}

}  // namespace

PolygonSet cpsub(const PolygonSet& p1, const PolygonSet& p2) {
  std::vector<ExtractedPolygon> cutters;
  for (const Contour& b : p2) cutters.push_back(extractpoly(b));
  PolygonSet out;
  for (const Contour& a : p1) {
    PolygonSet remaining{a};
    for (const ExtractedPolygon& cutter : cutters) remaining = cutBy(remaining, cutter);
    out.insert(out.end(), remaining.begin(), remaining.end());
  }
  return out;
}

}  // namespace calvian::polygon
