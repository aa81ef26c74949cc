#include "polygon/closefaces.h"

#include "polygon/polysplit.h"

namespace calvian::polygon {

Contour closefaces(const Contour& polygon) {
  ContourList rings = polysplit(polygon);
  for (Contour& ring : rings) {
    ring = polyjoin(polysplit(ring));  // an empty ring fails here, as it has no first vertex
    if (!isClosed(ring)) appendVertex(ring, ring.x.front(), ring.y.front());
  }
  return polyjoin(rings);
}

ContourList closefaces(const ContourList& polygons) {
  ContourList out;
  out.reserve(polygons.size());
  for (const Contour& p : polygons) out.push_back(closefaces(p));
  return out;
}

}  // namespace calvian::polygon
