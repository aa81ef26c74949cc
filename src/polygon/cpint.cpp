#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {

PolygonSet cpint(const PolygonSet& p1, const PolygonSet& p2) {
  std::vector<ExtractedPolygon> parts2;
  std::vector<RingBox> boxes2;
  for (const Contour& b : p2) {
    parts2.push_back(extractpoly(b));
    boxes2.push_back(boxOf(parts2.back().outer));
  }
  PolygonSet out;
  for (const Contour& a : p1) {
    const ExtractedPolygon e1 = extractpoly(a);
    const RingBox box1 = boxOf(e1.outer);
    for (std::size_t j = 0; j < p2.size(); ++j) {
      if (!mayOverlap(box1, boxes2[j])) continue;
      const ExtractedPolygon& e2 = parts2[j];
      const ContourList pieces = spint(e1.outer, e2.outer);
      if (pieces.empty()) continue;
      const ContourList h1 = e1.holes(), h2 = e2.holes();
      ContourList holes;
      if (!h1.empty() && !h2.empty()) {
        holes = spuni1(h1, h2);
      } else {
        holes = h1.empty() ? h2 : h1;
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
  }
  return out;
}

}  // namespace calvian::polygon
